// Files on device paths ("\ipsm\windows\vantrelo.fil"): '\' separators, case-insensitive,
// always under the device root. Streams are the C runtime's FILE; a written stream is made
// durable when it is closed.
#pragma once

#include <cstdio>

#include "platform/types.h"

// A device path holds fewer than MAX_PATH characters.
constexpr DWORD MAX_PATH = 260;

// Modes "rb", "ab", "r+b", "wb", "r", "w", "a" (and "w+b", "a+b"). Returns null with the
// reason in GetLastError when the path is refused or the file cannot be opened: a file that
// is not a regular one (a folder, a FIFO, a socket, a device) or a path through a symbolic
// link is ERROR_ACCESS_DENIED, and such a file is never waited on.
FILE* _wfopen(LPCWSTR path, LPCWSTR mode);

// Forces everything written to the stream onto the disk; 0 on success.
int _fcommit(FILE* stream);

// Cuts (or extends with zeros) the file of a stream to `size` bytes; 0 on success.
int _fchsize(FILE* stream, long size);

BOOL DeleteFileW(LPCWSTR path);

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x00000001;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x00000008;
// Renames atomically. MoveFileW fails when the target exists; MoveFileExW with
// MOVEFILE_REPLACE_EXISTING replaces it in one step. TRUE when the file has its new name;
// the rename is synced to disk before return, and a sync that fails then goes to the device
// log (the rename has happened all the same).
BOOL MoveFileW(LPCWSTR existing, LPCWSTR target);
BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags);

constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
DWORD GetFileAttributesW(LPCWSTR path);
