// Basic types of the device platform. Text is UTF-16: WCHAR is char16_t.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define CONST const

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using BOOL = int;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using SIZE_T = std::size_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using HRESULT = std::int32_t;
using ATOM = WORD;
using LPVOID = void*;
using LPCVOID = const void*;
using PVOID = void*;

using WCHAR = char16_t;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using PWSTR = WCHAR*;
using PCWSTR = const WCHAR*;

// BOOL is a plain int, so a nonzero value other than 1 also tests as true; test it directly
// instead of comparing with TRUE.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

using HANDLE = void*;
// Gives each handle its own struct, so passing an HMENU where an HWND is expected does not
// compile, while each still converts implicitly to HANDLE, which is void*.
#define VANTRELO_DECLARE_HANDLE(name) \
    struct name##__;                  \
    using name = name##__*
VANTRELO_DECLARE_HANDLE(HWND);
VANTRELO_DECLARE_HANDLE(HINSTANCE);
VANTRELO_DECLARE_HANDLE(HMENU);
VANTRELO_DECLARE_HANDLE(HICON);
VANTRELO_DECLARE_HANDLE(HDC);
VANTRELO_DECLARE_HANDLE(HFONT);
VANTRELO_DECLARE_HANDLE(HBRUSH);
VANTRELO_DECLARE_HANDLE(HRSRC);
#undef VANTRELO_DECLARE_HANDLE
using HMODULE = HINSTANCE;
using HCURSOR = HICON;
using HGDIOBJ = void*;
using HGLOBAL = void*;
using HLOCAL = void*;

// All bits set, so it differs from null and a null test does not catch it. It is const, not
// constexpr, because reinterpret_cast cannot appear in a constant expression.
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));

struct POINT {
    LONG x;
    LONG y;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;

// Months count from 1 and wDayOfWeek from Sunday as 0, as the conversions in civil_time.cpp fill
// them.
struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// The halves come back unsigned: a packed -1 reads as 65535 until cast to SHORT.
constexpr WORD LOWORD(DWORD_PTR v) {
    return static_cast<WORD>(v & 0xFFFF);
}
constexpr WORD HIWORD(DWORD_PTR v) {
    return static_cast<WORD>((v >> 16) & 0xFFFF);
}
// Widening to DWORD first keeps a high word of 0x8000 or more from being shifted into the sign of
// an int. Low 0x5678 and high 0x1234 give 0x12345678.
constexpr LONG MAKELONG(WORD low, WORD high) {
    return static_cast<LONG>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
// Passing through DWORD stops sign extension where pointers have 64 bits: a high word of 0x8000
// gives 0x80000000, not 0xFFFFFFFF80000000.
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) {
    return static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(low, high)));
}
constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
    return static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(low, high)));
}

// Resource names and types given by number.
inline LPWSTR MAKEINTRESOURCEW(UINT_PTR id) {
    // Only the low 16 bits survive, so the result always satisfies IS_INTRESOURCE; 65537 becomes
    // 1.
    return reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(static_cast<WORD>(id)));
}
// Null answers true as well. A pointer that passes holds a number and must not be read as text.
inline bool IS_INTRESOURCE(LPCWSTR p) {
    return (reinterpret_cast<UINT_PTR>(p) >> 16) == 0;
}
