/*
 * Serves numbered resources and strings from tables that modules register in memory. Registration
 * returns an instance value that encodes the table's position, and FindResourceW turns it back
 * into the table and scans its entries. A resource handle is the address of an entry and a data
 * handle the address of its bytes, so nothing is copied and the tables must outlive every use.
 * LoadStringW is built on these same calls.
 */
#include "user/resources.h"

#include <algorithm>
#include <vector>

#include "kernel/device_services.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "platform/wide_string.h"

namespace platform::user {
namespace {

struct Modules {
    std::vector<const ResourceTable*> tables;  // in registration order
};

std::vector<const ResourceTable*>& modules() {
    return device().get<Modules>().tables;
}

}  // namespace

// An instance is 0x400000 + 0x10000 × the index of its module in registration order.
const ResourceTable* resourcesOf(HINSTANCE instance) {
    auto value = reinterpret_cast<ULONG_PTR>(instance);
    // The lower bound is tested first because the unsigned subtraction would wrap below it.
    // 0x420000 gives index 2, the third module; 0x400010 lies between two modules and is refused.
    if (value < 0x400000 || (value - 0x400000) % 0x10000 != 0) {
        return nullptr;
    }
    size_t index = (value - 0x400000) / 0x10000;
    return index < modules().size() ? modules()[index] : nullptr;
}

const ResourceTable* firstModuleResources() {
    return modules().empty() ? nullptr : modules().front();
}

}  // namespace platform::user

HINSTANCE RegisterModuleResources(const ResourceTable* table) {
    auto& list = platform::user::modules();
    // Only the pointer is kept. The position in the list becomes the instance value, so tables
    // must not be reordered or removed once handed out.
    list.push_back(table);
    return reinterpret_cast<HINSTANCE>(0x400000 + (list.size() - 1) * 0x10000);
}

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
    const ResourceTable* table = platform::user::resourcesOf(module);
    if (!table) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!IS_INTRESOURCE(name) || !IS_INTRESOURCE(type)) {
        // Resources are named by number only on this device.
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    auto wantedName = static_cast<WORD>(reinterpret_cast<UINT_PTR>(name));
    auto wantedType = static_cast<WORD>(reinterpret_cast<UINT_PTR>(type));
    // Tells the two failures apart: a type the table lacks altogether, and a known type without
    // the wanted number.
    bool typeSeen = false;
    for (SIZE_T i = 0; i < table->count; ++i) {
        const ResourceEntry& e = table->entries[i];
        if (e.type == wantedType) {
            typeSeen = true;
            if (e.name == wantedName) {
                return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(&e));
            }
        }
    }
    SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    if (!resource) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return const_cast<BYTE*>(reinterpret_cast<const ResourceEntry*>(resource)->data);
}

// LoadResource already returned the address of the bytes, so there is nothing left to lock.
LPVOID LockResource(HGLOBAL data) {
    return data;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    return resource ? reinterpret_cast<const ResourceEntry*>(resource)->size : 0;
}

// String tables hold blocks of 16 strings; block n + 1 holds ids 16n to 16n + 15, each a
// length word followed by that many characters.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size) {
    if (!buffer || size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Emptied first, so that every failure below leaves the caller a terminated, empty string.
    buffer[0] = 0;
    // For id 37, 37 >> 4 is 2, so block 3 is loaded, and 37 & 15 picks index 5 within it.
    HRSRC block = FindResourceW(instance, MAKEINTRESOURCEW((id >> 4) + 1), RT_STRING);
    if (!block) {
        return 0;
    }
    const auto* data = static_cast<const BYTE*>(LoadResource(instance, block));
    DWORD bytes = SizeofResource(instance, block);
    DWORD at = 0;
    auto word = [&](DWORD offset) {
        // Built from two bytes, low one first, so the data needs no alignment and the machine's
        // byte order does not matter: 0x41, 0x00 gives 0x0041.
        return static_cast<WORD>(data[offset] | (data[offset + 1] << 8));
    };
    // Lengths vary, so the strings before the wanted one must be walked over. Both size checks
    // stop the walk where the block ends early.
    for (UINT index = 0; index < 16; ++index) {
        if (at + 2 > bytes) {
            break;
        }
        WORD length = word(at);
        at += 2;
        if (at + 2u * length > bytes) {
            break;
        }
        if (index == (id & 15)) {
            // An empty slot in a block is how a missing id appears, so it is reported as not
            // found.
            if (length == 0) {
                SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
                return 0;
            }
            // One unit is kept for the terminator: a string of 10 with a size of 6 gives 5
            // characters, and a size of 1 gives none.
            int count = std::min<int>(length, size - 1);
            for (int i = 0; i < count; ++i) {
                buffer[i] = static_cast<WCHAR>(word(at + 2u * static_cast<DWORD>(i)));
            }
            if (count < length) {
                count = WholeCharacterUnits(buffer, count);
            }
            buffer[count] = 0;
            return count;
        }
        at += 2u * length;
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
}
