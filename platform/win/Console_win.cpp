#include "platform/Console.h"

#include <string>

#include <windows.h>

namespace {

bool writeTo(HANDLE handle, const QString &text)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
        // The console takes the characters themselves, whatever its code page.
        const std::wstring wide = text.toStdWString();
        return WriteConsoleW(handle, wide.data(), DWORD(wide.size()), &written, nullptr) != 0;
    }
    // A file or a pipe: text as Windows keeps it, UTF-8 with CR LF line ends.
    QString lines = text;
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray bytes = lines.toUtf8();
    return WriteFile(handle, bytes.constData(), DWORD(bytes.size()), &written, nullptr) != 0;
}

} // namespace

Console::StrayArguments Console::strayArguments()
{
    return StrayArguments::Ignore;
}

QString Console::helpClosing()
{
    return QStringLiteral(
        "Qt's own options, such as -platform NAME, are passed on to Qt; any other argument is\n"
        "ignored. The mouse actions and the settings are described in the program's help,\n"
        "opened from its options menu.\n");
}

void Console::show(const QString &text, bool isError, const QString &caption)
{
    // Started with its output redirected (virelta --version > file, or by a script).
    if (writeTo(GetStdHandle(isError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE), text))
        return;
    // Typed in cmd or PowerShell: the program has no console, but may write to the one of the
    // program that started it.
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, 0, nullptr);
        const bool written = writeTo(console, text);
        if (console != INVALID_HANDLE_VALUE)
            CloseHandle(console);
        FreeConsole();
        if (written)
            return;
    }
    // Started from Explorer, a shortcut or the Run box: nowhere to write to.
    const std::wstring wideText = text.toStdWString();
    const std::wstring wideCaption = caption.toStdWString();
    MessageBoxW(nullptr, wideText.c_str(), wideCaption.c_str(),
                MB_OK | (isError ? MB_ICONERROR : MB_ICONINFORMATION));
}
