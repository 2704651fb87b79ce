#include "platform/AutomationHangGuard.h"

#include "platform/DesktopWorkarounds.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QtGlobal>

#include <windows.h>

namespace {

// How often the watch has the user-interface thread serve its waiting COM calls. Serving costs
// nothing when no call waits, and when the thread is merely busy the message reaches it only
// once it waits. A screen reader's first call into a child waits up to this long.
constexpr DWORD serveEveryMs = 100;
// One step of a walk waits so several times over, one after the other: once a serving has
// found a call waiting, the watch serves this often for a while.
constexpr DWORD walkServeEveryMs = 5;
constexpr ULONGLONG walkLastsMs = 2000;
// How long the sent message waits for a thread that is busy rather than stuck.
constexpr UINT serveWaitMs = 1000;
// The window class of the window through which COM hands calls to a single-threaded apartment.
constexpr wchar_t apartmentWindowClass[] = L"OleMainThreadWndClass";
constexpr wchar_t serveWindowClass[] = L"VireltaAutomationHangGuard";

// The deadlock was found in Wine's core; on Windows, whose own core the screen readers use
// every day, the watch would only wake the program for nothing.
bool underWine()
{
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// The COM apartment window of the calling thread.
HWND apartmentWindow()
{
    const DWORD self = GetCurrentThreadId();
    HWND window = nullptr;
    while ((window = FindWindowExW(HWND_MESSAGE, window, apartmentWindowClass, nullptr))) {
        if (GetWindowThreadProcessId(window, nullptr) == self)
            return window;
    }
    return nullptr;
}

// Runs on the user-interface thread, also inside its SendMessage waits: carries out the COM
// calls posted to its apartment.
LRESULT CALLBACK serveProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_USER)
        return DefWindowProcW(window, message, wParam, lParam);
    LRESULT served = 0;
    if (HWND apartment = apartmentWindow()) {
        MSG call;
        while (PeekMessageW(&call, apartment, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&call);
            ++served;
        }
    }
    return served;
}

HWND createServeWindow()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = serveProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = serveWindowClass;
    RegisterClassW(&windowClass);
    return CreateWindowW(serveWindowClass, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance,
                         nullptr);
}

} // namespace

struct AutomationHangGuard::Watch : QAbstractNativeEventFilter
{
    HWND serveWindow = createServeWindow();
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = nullptr;

    ~Watch() override
    {
        if (thread) {
            SetEvent(stop);
            // The watch may be waiting on a message to this thread: take it while waiting.
            while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
                MSG ignored;
                PeekMessageW(&ignored, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            }
            CloseHandle(thread);
        }
        CloseHandle(stop);
        DestroyWindow(serveWindow);
    }

    // The first request of a screen reader starts the watch; without one it costs nothing.
    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        if (!thread && serveWindow && static_cast<const MSG *>(message)->message == WM_GETOBJECT)
            thread = CreateThread(nullptr, 0, &Watch::run, this, 0, nullptr);
        return false;
    }

    static DWORD WINAPI run(void *self)
    {
        static_cast<Watch *>(self)->watch();
        return 0;
    }

    void watch()
    {
        ULONGLONG walkEnds = 0;
        DWORD wait = serveEveryMs;
        while (WaitForSingleObject(stop, wait) == WAIT_TIMEOUT) {
            DWORD_PTR served = 0;
            SendMessageTimeoutW(serveWindow, WM_USER, 0, 0, SMTO_NORMAL, serveWaitMs, &served);
            const ULONGLONG now = GetTickCount64();
            if (served)
                walkEnds = now + walkLastsMs;
            wait = now < walkEnds ? walkServeEveryMs : serveEveryMs;
        }
    }
};

AutomationHangGuard::AutomationHangGuard()
{
    // desktop-workaround: wine-automation-deadlock
    DesktopWorkarounds::Desktop here;
    here.wine = underWine();
    if (!DesktopWorkarounds::applies(DesktopWorkarounds::wineAutomationDeadlock, here))
        return;
    m_watch = std::make_unique<Watch>();
    QCoreApplication::instance()->installNativeEventFilter(m_watch.get());
}

AutomationHangGuard::~AutomationHangGuard()
{
    if (m_watch)
        QCoreApplication::instance()->removeNativeEventFilter(m_watch.get());
}
