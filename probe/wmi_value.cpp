#include "wmi_value.h"

#include <objbase.h>
#include <wbemcli.h>

#include "../host/host_ops.h"
#include "number_text.h"
#include "probe_state.h"

namespace {

// {4590F811-1D3A-11D0-891F-00AA004B2E24}
const GUID kClsidWbemLocator = {0x4590F811, 0x1D3A, 0x11D0, {0x89, 0x1F, 0x00, 0xAA, 0x00, 0x4B, 0x2E, 0x24}};
// {DC12A687-737F-11CF-884D-00AA004B2E24}
const GUID kIidWbemLocator = {0xDC12A687, 0x737F, 0x11CF, {0x88, 0x4D, 0x00, 0xAA, 0x00, 0x4B, 0x2E, 0x24}};

const int kArgChars = 1024;
const int kPropertyChars = 256;
const int kQueryChars = 1024;

// A BSTR of our own for the duration of one call.
struct OwnedBstr {
    BSTR text;
    explicit OwnedBstr(const wchar_t* source) : text(SysAllocString(source)) {}
    ~OwnedBstr() {
        if (text) SysFreeString(text);
    }
    OwnedBstr(const OwnedBstr&) = delete;
    OwnedBstr& operator=(const OwnedBstr&) = delete;
};

template <typename T>
void Release(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

// Runs the query and writes the property of each object found over the
// previous one, so the last object with a value that has a text form wins.
// COM is initialised on this thread by the caller.
void QueryProperty(const wchar_t* property, const wchar_t* query, HostCall* call) {
    HRESULT hr = CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
                                      RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr);
    // Security is process-wide: an earlier setting by anyone is accepted.
    if (hr != S_OK && hr != RPC_E_TOO_LATE) return;

    IWbemLocator* locator = nullptr;
    hr = CoCreateInstance(kClsidWbemLocator, nullptr, CLSCTX_INPROC_SERVER, kIidWbemLocator,
                          reinterpret_cast<void**>(&locator));
    if (FAILED(hr) || !locator) return;

    OwnedBstr space(L"ROOT\\CIMV2");
    OwnedBstr language(L"WQL");
    OwnedBstr queryText(query);
    IWbemServices* services = nullptr;
    hr = space.text ? locator->ConnectServer(space.text, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &services)
                    : E_OUTOFMEMORY;
    if (FAILED(hr) || !services) {
        Release(services);
        Release(locator);
        return;
    }

    hr = CoSetProxyBlanket(services, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                           RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
    if (FAILED(hr)) {
        Release(services);
        Release(locator);
        return;
    }

    IEnumWbemClassObject* objects = nullptr;
    hr = (language.text && queryText.text)
             ? services->ExecQuery(language.text, queryText.text,
                                   WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr, &objects)
             : E_OUTOFMEMORY;
    if (FAILED(hr) || !objects) {
        Release(services);
        Release(locator);
        Release(objects);
        return;
    }

    for (;;) {
        IWbemClassObject* object = nullptr;
        ULONG returned = 0;
        objects->Next(WBEM_INFINITE, 1, &object, &returned);
        if (returned == 0 || !object) {
            Release(object);
            break;
        }
        VARIANT value;
        VariantInit(&value);
        object->Get(property, 0, &value, nullptr, nullptr);
        WriteVariantText(&value, call->result, call->resultCapacity);
        VariantClear(&value);
        Release(object);
    }

    Release(services);
    Release(locator);
    Release(objects);
}

}  // namespace

bool WriteVariantText(const VARIANT* value, wchar_t* result, int capacity) {
    wchar_t text[FORMAT_NUMBER64_CHARS];
    switch (V_VT(value)) {
        case VT_I2: FormatSigned64(V_I2(value), text); break;
        case VT_I4: FormatSigned64(V_I4(value), text); break;
        case VT_BOOL: FormatSigned64(V_BOOL(value), text); break;  // true is -1
        case VT_UI1: FormatSigned64(V_UI1(value), text); break;
        case VT_UI2: FormatSigned64(V_UI2(value), text); break;
        // Unsigned 32-bit values stay positive above 2147483647.
        case VT_UI4: FormatUnsigned64(V_UI4(value), text); break;
        case VT_UINT: FormatUnsigned64(V_UINT(value), text); break;
        case VT_INT: FormatSigned64(V_INT(value), text); break;
        // 64-bit values are written whole.
        case VT_I8: FormatSigned64(V_I8(value), text); break;
        case VT_UI8: FormatUnsigned64(V_UI8(value), text); break;
        case VT_BSTR:
        case VT_LPWSTR:
            // Both keep their text pointer in the same slot.
            WriteResult(result, capacity, V_BSTR(value) ? V_BSTR(value) : L"");
            return true;
        default:
            return false;  // empty, null, floating point, currency, dates, arrays, references ...
    }
    WriteResult(result, capacity, text);
    return true;
}

int __stdcall RoutineGetWMIValue(HostCall* call) {
    if (!call) return 0;
    // The working buffers live on this call's stack: nothing is kept
    // between calls and the host may call from any thread.
    wchar_t args[kArgChars];
    wchar_t property[kPropertyChars];
    wchar_t query[kQueryChars];
    ZeroMemory(args, sizeof(args));
    if (call->args) lstrcpynW(args, call->args, kArgChars);

    HostReadToken(g_probeHost, args, property, kPropertyChars);
    if (lstrcmpiW(property, L"") == 0) {
        HostMessage(g_probeHost, HOST_MESSAGE_ERROR, L"Parameter is empty.");
        return 0;
    }

    HostReadToken(g_probeHost, args, query, kQueryChars);
    if (lstrcmpiW(query, L"") == 0) {
        HostMessage(g_probeHost, HOST_MESSAGE_ERROR, L"Query is empty.");
        return 0;
    }

    // A thread already in a single-threaded apartment is refused here and
    // must not be uninitialised by us.
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return 0;
    QueryProperty(property, query, call);
    CoUninitialize();
    return 0;
}
