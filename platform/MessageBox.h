#pragma once

#include <QString>

class QWidget;

// Message boxes take the original platform's style numbers: buttons in the low bits, the icon
// in 16..64, the default button in 256 steps. The results are that platform's too.
namespace MessageBoxStyle {
constexpr int okOnly = 0;
constexpr int yesNo = 4;
constexpr int iconQuestion = 32;
constexpr int iconExclamation = 48;
constexpr int defaultButton2 = 256;
constexpr int yesNoQuestionDefaultNo = yesNo | iconQuestion | defaultButton2; // 292
} // namespace MessageBoxStyle

namespace MessageBoxResult {
constexpr int ok = 1;
constexpr int yes = 6;
constexpr int no = 7;
} // namespace MessageBoxResult

class MessageBoxService
{
public:
    virtual ~MessageBoxService() = default;
    // Shows a modal box and returns the button chosen.
    virtual int show(QWidget *owner, const QString &text, int style, const QString &caption) = 0;
};

class QtMessageBox final : public MessageBoxService
{
public:
    int show(QWidget *owner, const QString &text, int style, const QString &caption) override;
};
