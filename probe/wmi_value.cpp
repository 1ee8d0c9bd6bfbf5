#include "wmi_value.h"

#include <objbase.h>

#include "../host/host_ops.h"
#include "com_ref.h"
#include "number_text.h"
#include "probe_state.h"

namespace {

const int kArgChars = 1024;
const int kPropertyChars = 256;
const int kQueryChars = 1024;

// Asks for packet-level authentication and impersonation on a WMI proxy.
// An object that is no proxy (WMI in this process) takes no blanket and
// needs none.
bool SetWmiBlanket(IUnknown* proxy) {
    HRESULT hr = CoSetProxyBlanket(proxy, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                                   RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
    return SUCCEEDED(hr) || hr == E_NOINTERFACE;
}

// Runs the query and writes the property of each object found over the
// previous one, so the last object with a value that has a text form wins.
// COM is initialised on this thread by the caller; every object obtained
// here is released on the way out, whichever step fails.
void QueryProperty(const wchar_t* property, const wchar_t* query, HostCall* call) {
    // No CoInitializeSecurity here: it fixes COM security for the whole
    // process, the file manager's own objects included, and only once, so the
    // settings are the file manager's to choose. Leaving the call out does not
    // leave the process's security untouched, though: where nothing has set it
    // yet, COM sets it itself, with the defaults from the registry, at the
    // first call that needs it (here the first call through a proxy to WMI's
    // service), and a CoInitializeSecurity of the file manager's after that
    // fails with RPC_E_TOO_LATE. What this call never does is impose settings
    // of its own. The authentication and impersonation that WMI needs are set
    // on each proxy instead (CoSetProxyBlanket), as a client that cannot set
    // its process's security does.
    ComRef<IWbemLocator> locator;
    HRESULT hr = CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator, locator.ReceiveAny());
    if (FAILED(hr) || !locator) return;

    OwnedBstr space(L"ROOT\\CIMV2");
    if (!space.Get()) return;
    ComRef<IWbemServices> services;
    hr = locator->ConnectServer(space.Get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr, services.Receive());
    if (FAILED(hr) || !services) return;

    if (!SetWmiBlanket(services.Get())) return;

    OwnedBstr language(L"WQL");
    OwnedBstr queryText(query);
    if (!language.Get() || !queryText.Get()) return;
    ComRef<IEnumWbemClassObject> objects;
    hr = services->ExecQuery(language.Get(), queryText.Get(), WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY,
                             nullptr, objects.Receive());
    if (FAILED(hr) || !objects) return;
    // The enumerator is a proxy of its own (WMI runs in another process on
    // Windows) and does not inherit the services' blanket.
    if (!SetWmiBlanket(objects.Get())) return;

    for (;;) {
        ComRef<IWbemClassObject> object;
        ULONG returned = 0;
        objects->Next(WBEM_INFINITE, 1, object.Receive(), &returned);
        if (returned == 0 || !object) break;
        WriteObjectProperty(object.Get(), property, call->result, call->resultCapacity);
    }
}

}  // namespace

bool WriteVariantText(const VARIANT* value, CIMTYPE cimType, wchar_t* result, int capacity) {
    wchar_t text[FORMAT_NUMBER64_CHARS];
    switch (V_VT(value)) {
        case VT_I2: FormatSigned64(V_I2(value), text); break;
        case VT_I4:
            // WMI hands unsigned 32-bit properties over as VT_I4 (Windows and
            // Wine alike); their declared type keeps 4294967295 from reading -1.
            if (cimType == CIM_UINT32)
                FormatUnsigned64((ULONG)V_I4(value), text);
            else
                FormatSigned64(V_I4(value), text);
            break;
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
            return false;  // empty, null, signed 8-bit, floating point, currency, dates, arrays, references ...
    }
    WriteResult(result, capacity, text);
    return true;
}

bool WriteObjectProperty(IWbemClassObject* object, const wchar_t* property, wchar_t* result, int capacity) {
    VARIANT value;
    VariantInit(&value);
    CIMTYPE cimType = CIM_EMPTY;
    // A Get that fails leaves VT_EMPTY, which has no text form.
    if (FAILED(object->Get(property, 0, &value, &cimType, nullptr))) cimType = CIM_EMPTY;
    bool written = WriteVariantText(&value, cimType, result, capacity);
    VariantClear(&value);
    return written;
}

int __stdcall RoutineGetWMIValue(HostCall* call) {
    if (!call) return 0;
    // The working buffers live on this call's stack: nothing is kept
    // between calls and the host may call from any thread.
    wchar_t args[kArgChars];
    wchar_t property[kPropertyChars];
    wchar_t query[kQueryChars];
    ZeroMemory(args, sizeof(args));
    CopyArgumentText(args, call->args, kArgChars);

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

    HRESULT joined = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (joined == RPC_E_CHANGED_MODE) {
        // The thread already belongs to a single-threaded apartment (a file
        // manager's user-interface thread does, for drag and drop). The
        // query runs in that apartment; this call joined nothing, so it
        // leaves nothing either: the caller's apartment stays as it was.
        QueryProperty(property, query, call);
        return 0;
    }
    if (FAILED(joined)) return 0;
    QueryProperty(property, query, call);
    CoUninitialize();
    return 0;
}
