#pragma once

#include <QColor>

#include <optional>

class QWidget;

class ColorDialogService
{
public:
    virtual ~ColorDialogService() = default;
    // A modal colour dialog opened on `initial`; nothing when the user cancels.
    virtual std::optional<QColor> choose(QWidget *owner, const QColor &initial) = 0;
};

class QtColorDialog final : public ColorDialogService
{
public:
    std::optional<QColor> choose(QWidget *owner, const QColor &initial) override;
};
