// Owners for the COM objects and strings of one WMI call: each releases what
// it holds when it goes out of scope, on every path.
#pragma once

#include <windows.h>
#include <oleauto.h>

// One reference to a COM object.
template <typename T>
class ComRef {
public:
    ComRef() = default;
    ~ComRef() { Reset(); }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

    // The slot for a call that hands over a new reference; whatever was held
    // before is released first.
    T** Receive() {
        Reset();
        return &object_;
    }
    void** ReceiveAny() { return reinterpret_cast<void**>(Receive()); }

    void Reset() {
        if (object_) object_->Release();
        object_ = nullptr;
    }

private:
    T* object_ = nullptr;
};

// A BSTR copy of a text; null when there was no memory for it.
class OwnedBstr {
public:
    explicit OwnedBstr(const wchar_t* source) : text_(SysAllocString(source)) {}
    ~OwnedBstr() {
        if (text_) SysFreeString(text_);
    }
    OwnedBstr(const OwnedBstr&) = delete;
    OwnedBstr& operator=(const OwnedBstr&) = delete;

    BSTR Get() const { return text_; }

private:
    BSTR text_;
};
