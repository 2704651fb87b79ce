// A small UI Automation client for the tests under Wine: it reads windows through the flat core
// API (UiaNodeFromHandle, UiaGetPropertyValue, UiaNavigate), as a screen reader's core does, and
// prints one JSON object a line. Wine registers no COM client (CUIAutomation) and stubs the
// pattern calls, so the flat API is what can be read there.
//
//   uia-walk [--timeout MS] windows        every visible top-level window and what UIA says of it
//   uia-walk [--timeout MS] walk HWND      the window, then its children through UiaNavigate
//   uia-walk [--timeout MS] msaa HWND      what MSAA says of the window's client area
//   uia-walk [--timeout MS] alive HWND     whether the window's thread answers a message
//
// Every call runs on a worker thread; when one has not returned after the timeout, the main
// thread prints {"hung": CALL} and ends the process, so a call that never returns ends the
// client and never the test run. Exit status: 0 done, 1 an error, 2 usage, 3 a call hung.

#include <windows.h>
#include <ole2.h>
#include <oleacc.h>
#include <oleauto.h>
#include <uiautomationclient.h>
#include <uiautomationcore.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// MinGW's uiautomationcoreapi.h stops before the client half of the flat API (and does not
// compile as C++); these are the documented declarations.
extern "C" {
DECLARE_HANDLE(HUIANODE);
enum ConditionType { ConditionType_True = 0 };
struct UiaCondition
{
    ConditionType ConditionType;
};
enum UiaTreeScope { UiaTreeScope_Element = 1 };
enum UiaElementMode { UiaElementMode_Full = 1 };
struct UiaCacheRequest
{
    UiaCondition *pViewCondition;
    UiaTreeScope Scope;
    PROPERTYID *pProperties;
    int cProperties;
    int *pPatterns;
    int cPatterns;
    UiaElementMode automationElementMode;
};
}

namespace {

using NodeFromHandle = HRESULT(WINAPI *)(HWND, HUIANODE *);
using GetPropertyValue = HRESULT(WINAPI *)(HUIANODE, PROPERTYID, VARIANT *);
using Navigate = HRESULT(WINAPI *)(HUIANODE, NavigateDirection, UiaCondition *, UiaCacheRequest *,
                                   SAFEARRAY **, BSTR *);
using NodeFromVariant = HRESULT(WINAPI *)(VARIANT *, HUIANODE *);
using NodeRelease = BOOL(WINAPI *)(HUIANODE);

struct Api
{
    NodeFromHandle nodeFromHandle = nullptr;
    GetPropertyValue getPropertyValue = nullptr;
    Navigate navigate = nullptr;
    NodeFromVariant nodeFromVariant = nullptr;
    NodeRelease nodeRelease = nullptr;
};

Api api;

// Looked up at run time, as MinGW has no import library for uiautomationcore.dll; a missing
// function is then a message, not a loader error.
bool loadApi()
{
    HMODULE dll = LoadLibraryW(L"uiautomationcore.dll");
    if (!dll)
        return false;
    api.nodeFromHandle = reinterpret_cast<NodeFromHandle>(
        reinterpret_cast<void *>(GetProcAddress(dll, "UiaNodeFromHandle")));
    api.getPropertyValue = reinterpret_cast<GetPropertyValue>(
        reinterpret_cast<void *>(GetProcAddress(dll, "UiaGetPropertyValue")));
    api.navigate = reinterpret_cast<Navigate>(reinterpret_cast<void *>(GetProcAddress(dll, "UiaNavigate")));
    api.nodeFromVariant = reinterpret_cast<NodeFromVariant>(
        reinterpret_cast<void *>(GetProcAddress(dll, "UiaHUiaNodeFromVariant")));
    api.nodeRelease = reinterpret_cast<NodeRelease>(
        reinterpret_cast<void *>(GetProcAddress(dll, "UiaNodeRelease")));
    return api.nodeFromHandle && api.getPropertyValue && api.navigate && api.nodeFromVariant && api.nodeRelease;
}

// The call under way, for the watchdog: its name and when it began (0: none).
CRITICAL_SECTION outputLock;
std::atomic<const char *> currentCall{nullptr};
std::atomic<ULONGLONG> callStarted{0};

void printLine(const std::string &line)
{
    EnterCriticalSection(&outputLock);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    LeaveCriticalSection(&outputLock);
}

// Marks a call for the watchdog; calls nest, and the outer one is watched again once the inner
// one has returned.
class Call
{
public:
    explicit Call(const char *name)
        : m_outerName(currentCall)
        , m_outerStarted(callStarted)
    {
        currentCall = name;
        callStarted = GetTickCount64();
    }
    ~Call()
    {
        currentCall = m_outerName;
        callStarted = m_outerStarted;
    }

private:
    const char *m_outerName;
    ULONGLONG m_outerStarted;
};

std::string utf8(const wchar_t *text, int length)
{
    if (length <= 0)
        return {};
    int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

std::string quoted(const std::string &text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string quoted(const wchar_t *text)
{
    return quoted(utf8(text, text ? static_cast<int>(wcslen(text)) : 0));
}

std::string hexHandle(HWND hwnd)
{
    char text[32];
    std::snprintf(text, sizeof text, "\"0x%llx\"", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(hwnd)));
    return text;
}

// A property's value as JSON: text, number, true/false, a list of numbers, or null where the
// provider gives nothing (VT_EMPTY) or says it does not support it (VT_UNKNOWN).
std::string json(const VARIANT &value)
{
    switch (value.vt) {
    case VT_BSTR:
        return quoted(utf8(value.bstrVal, static_cast<int>(SysStringLen(value.bstrVal))));
    case VT_I4:
        return std::to_string(value.lVal);
    case VT_BOOL:
        return value.boolVal ? "true" : "false";
    case VT_ARRAY | VT_R8:
    case VT_ARRAY | VT_I4: {
        LONG low = 0;
        LONG high = -1;
        SafeArrayGetLBound(value.parray, 1, &low);
        SafeArrayGetUBound(value.parray, 1, &high);
        std::string out = "[";
        for (LONG i = low; i <= high; ++i) {
            if (i > low)
                out += ",";
            if (value.vt == (VT_ARRAY | VT_R8)) {
                double d = 0;
                SafeArrayGetElement(value.parray, &i, &d);
                out += std::to_string(static_cast<long long>(d));
            } else {
                LONG l = 0;
                SafeArrayGetElement(value.parray, &i, &l);
                out += std::to_string(l);
            }
        }
        return out + "]";
    }
    default:
        return "null";
    }
}

struct Property
{
    const char *name;
    PROPERTYID id;
};

constexpr Property properties[] = {
    {"Name", UIA_NamePropertyId},
    {"ControlType", UIA_ControlTypePropertyId},
    {"LocalizedControlType", UIA_LocalizedControlTypePropertyId},
    {"FullDescription", UIA_FullDescriptionPropertyId},
    {"HelpText", UIA_HelpTextPropertyId},
    {"IsEnabled", UIA_IsEnabledPropertyId},
    {"IsKeyboardFocusable", UIA_IsKeyboardFocusablePropertyId},
    {"HasKeyboardFocus", UIA_HasKeyboardFocusPropertyId},
    {"IsOffscreen", UIA_IsOffscreenPropertyId},
    {"AutomationId", UIA_AutomationIdPropertyId},
    {"ClassName", UIA_ClassNamePropertyId},
    {"BoundingRectangle", UIA_BoundingRectanglePropertyId},
    {"ProcessId", UIA_ProcessIdPropertyId},
};

std::string nodeFields(HUIANODE node)
{
    std::string out;
    for (const Property &p : properties) {
        VARIANT value;
        VariantInit(&value);
        HRESULT hr;
        {
            Call call(p.name);
            hr = api.getPropertyValue(node, p.id, &value);
        }
        out += ",";
        out += quoted(std::string(p.name));
        out += ":";
        out += SUCCEEDED(hr) ? json(value) : "null";
        VariantClear(&value);
    }
    return out;
}

std::string windowFields(HWND hwnd)
{
    Call call("GetWindowText");
    wchar_t title[256] = {};
    wchar_t className[256] = {};
    GetWindowTextW(hwnd, title, 256);
    GetClassNameW(hwnd, className, 256);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    return "\"hwnd\":" + hexHandle(hwnd) + ",\"title\":" + quoted(title) + ",\"class\":" + quoted(className)
        + ",\"pid\":" + std::to_string(pid);
}

HUIANODE nodeOf(HWND hwnd)
{
    HUIANODE node = nullptr;
    Call call("UiaNodeFromHandle");
    if (FAILED(api.nodeFromHandle(hwnd, &node)))
        return nullptr;
    return node;
}

// The node UiaNavigate found in the given direction, or nullptr where there is none.
HUIANODE navigate(HUIANODE from, NavigateDirection direction, const char *callName)
{
    UiaCondition all{ConditionType_True};
    UiaCacheRequest request{&all, UiaTreeScope_Element, nullptr, 0, nullptr, 0, UiaElementMode_Full};
    SAFEARRAY *data = nullptr;
    BSTR tree = nullptr;
    HRESULT hr;
    {
        Call call(callName);
        hr = api.navigate(from, direction, &all, &request, &data, &tree);
    }
    SysFreeString(tree);
    if (FAILED(hr) || !data)
        return nullptr;
    HUIANODE found = nullptr;
    LONG index[2] = {0, 0};
    VARIANT first;
    VariantInit(&first);
    if (SUCCEEDED(SafeArrayGetElement(data, index, &first)))
        api.nodeFromVariant(&first, &found);
    VariantClear(&first);
    SafeArrayDestroy(data);
    return found;
}

constexpr int maxDepth = 4;
constexpr int maxNodes = 64;

void walk(HUIANODE node, int depth, const std::string &path, int &count)
{
    printLine("{\"depth\":" + std::to_string(depth) + ",\"path\":" + quoted(path) + nodeFields(node) + "}");
    if (depth >= maxDepth || ++count >= maxNodes)
        return;
    HUIANODE child = navigate(node, NavigateDirection_FirstChild, "UiaNavigate FirstChild");
    for (int i = 0; child && count < maxNodes; ++i) {
        walk(child, depth + 1, path + "/" + std::to_string(i), count);
        HUIANODE next = navigate(child, NavigateDirection_NextSibling, "UiaNavigate NextSibling");
        api.nodeRelease(child);
        child = next;
    }
    if (child)
        api.nodeRelease(child);
}

BOOL CALLBACK listWindow(HWND hwnd, LPARAM)
{
    if (!IsWindowVisible(hwnd))
        return TRUE;
    std::string line = "{" + windowFields(hwnd);
    if (HUIANODE node = nodeOf(hwnd)) {
        line += nodeFields(node);
        api.nodeRelease(node);
    }
    printLine(line + "}");
    return TRUE;
}

std::string msaaText(IAccessible *object, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR *))
{
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if (FAILED((object->*get)(self, &text)) || !text)
        return "null";
    std::string out = quoted(utf8(text, static_cast<int>(SysStringLen(text))));
    SysFreeString(text);
    return out;
}

int msaa(HWND hwnd)
{
    IAccessible *object = nullptr;
    {
        Call call("AccessibleObjectFromWindow");
        const HRESULT hr = AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                                      reinterpret_cast<void **>(&object));
        if (FAILED(hr) || !object) {
            char line[96];
            std::snprintf(line, sizeof line, "{\"error\":\"AccessibleObjectFromWindow failed\",\"hr\":\"0x%08lx\"}",
                          static_cast<unsigned long>(hr));
            printLine(line);
            return 1;
        }
    }
    Call call("IAccessible");
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role;
    VariantInit(&role);
    object->get_accRole(self, &role);
    long children = -1;
    object->get_accChildCount(&children);
    printLine("{" + windowFields(hwnd) + ",\"accName\":" + msaaText(object, &IAccessible::get_accName)
              + ",\"accDescription\":" + msaaText(object, &IAccessible::get_accDescription)
              + ",\"accRole\":" + json(role) + ",\"accChildCount\":" + std::to_string(children) + "}");
    object->Release();
    return 0;
}

struct Job
{
    std::string command;
    HWND hwnd = nullptr;
    int status = 0;
};

DWORD WINAPI work(void *parameter)
{
    Job &job = *static_cast<Job *>(parameter);
    // MSAA's objects come as a screen reader of old takes them, in a single-threaded apartment.
    CoInitializeEx(nullptr, job.command == "msaa" ? COINIT_APARTMENTTHREADED : COINIT_MULTITHREADED);
    if (job.command == "windows") {
        Call call("EnumWindows");
        EnumWindows(listWindow, 0);
    } else if (job.command == "walk") {
        HUIANODE node = nodeOf(job.hwnd);
        if (!node) {
            printLine("{\"error\":\"UiaNodeFromHandle failed\"}");
            job.status = 1;
            return 0;
        }
        int count = 0;
        walk(node, 0, "", count);
        api.nodeRelease(node);
    } else if (job.command == "msaa") {
        job.status = msaa(job.hwnd);
    } else if (job.command == "alive") {
        // A thread that is stuck never answers; one that runs its message loop does at once.
        DWORD_PTR result = 0;
        bool answered = SendMessageTimeoutW(job.hwnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result) != 0;
        printLine(std::string("{\"alive\":") + (answered ? "true" : "false") + "}");
        job.status = answered ? 0 : 1;
    }
    return 0;
}

int usage()
{
    std::fputs("usage: uia-walk [--timeout MS] windows | walk HWND | msaa HWND | alive HWND\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    ULONGLONG timeout = 5000;
    if (args.size() >= 2 && args[0] == "--timeout") {
        timeout = std::strtoull(args[1].c_str(), nullptr, 10);
        args.erase(args.begin(), args.begin() + 2);
    }
    Job job;
    if (args.size() == 1 && args[0] == "windows") {
        job.command = args[0];
    } else if (args.size() == 2 && (args[0] == "walk" || args[0] == "msaa" || args[0] == "alive")) {
        job.command = args[0];
        job.hwnd = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoull(args[1].c_str(), nullptr, 0)));
    } else {
        return usage();
    }
    InitializeCriticalSection(&outputLock);
    if (!loadApi()) {
        std::puts("{\"error\":\"uiautomationcore.dll lacks the flat client API\"}");
        return 1;
    }

    HANDLE worker = CreateThread(nullptr, 0, work, &job, 0, nullptr);
    while (WaitForSingleObject(worker, 100) == WAIT_TIMEOUT) {
        ULONGLONG started = callStarted;
        if (started && GetTickCount64() - started > timeout) {
            EnterCriticalSection(&outputLock);
            std::printf("{\"hung\":%s,\"after_ms\":%llu}\n", quoted(std::string(currentCall.load())).c_str(),
                        static_cast<unsigned long long>(GetTickCount64() - started));
            std::fflush(stdout);
            // Not ExitProcess: the hung thread may hold locks that the DLLs' detach would wait on.
            TerminateProcess(GetCurrentProcess(), 3);
        }
    }
    std::fflush(stdout);
    // COM's and UIA's teardown may wait on the other process too; nothing is left to save.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(job.status));
    return job.status;
}
