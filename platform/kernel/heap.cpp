// Private heaps: every block is tracked so that HeapDestroy can free them all at once.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "kernel/kernel_objects.h"
#include "platform/kernel.h"

namespace {

// blocks_ maps each live block to the size its caller asked for, and used_ is the sum of those
// sizes, so allocate, reallocate and release must change both together under the same lock. A
// zero-byte block counts 0 although one byte is allocated for it.
class Heap final : public platform::kernel::KernelObject {
  public:
    Heap(bool serialize, SIZE_T maximum) : serialize_(serialize), maximum_(maximum) {}
    ~Heap() override {
        for (auto& [block, size] : blocks_) {
            std::free(block);
        }
    }
    bool closableByCloseHandle() const override { return false; }

    void* allocate(SIZE_T bytes, bool zero) {
        auto guard = lock();
        if (!fits(bytes)) {
            return nullptr;
        }
        // malloc or calloc of zero bytes may return null, which would read as a failure here, so
        // an empty request gets one real byte.
        void* block = zero ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
        if (block) {
            blocks_.emplace(block, bytes);
            used_ += bytes;
        }
        return block;
    }

    void* reallocate(void* block, SIZE_T bytes, bool zero, bool inPlaceOnly) {
        auto guard = lock();
        auto it = blocks_.find(block);
        if (it == blocks_.end()) {
            return nullptr;
        }
        SIZE_T old = it->second;
        // Only the growth has to fit: with maximum_ 100 and used_ 90, a 30-byte block may become
        // 40 bytes but not 41.
        if (bytes > old && !fits(bytes - old)) {
            return nullptr;
        }
        if (inPlaceOnly) {
            // Blocks never move in place here; only shrinking or equal sizes succeed.
            if (bytes > old) {
                return nullptr;
            }
            // Shrinking in place only rewrites the record: going from 100 to 40 bytes lowers used_
            // by 60 and leaves the memory itself alone.
            it->second = bytes;
            used_ -= old - bytes;
            return block;
        }
        void* grown = std::realloc(block, bytes ? bytes : 1);
        // A failed realloc leaves the old block valid, and its entry in blocks_ is still right
        // because nothing was changed yet.
        if (!grown) {
            return nullptr;
        }
        // old is the recorded size, so bytes given up by an earlier in-place shrink are cleared
        // too.
        if (zero && bytes > old) {
            std::memset(static_cast<char*>(grown) + old, 0, bytes - old);
        }
        // The old entry must go first: when realloc returns the same address, emplace would find
        // the key taken and keep the old size.
        blocks_.erase(it);
        blocks_.emplace(grown, bytes);
        used_ = used_ - old + bytes;
        return grown;
    }

    bool release(void* block) {
        auto guard = lock();
        auto it = blocks_.find(block);
        if (it == blocks_.end()) {
            return false;
        }
        used_ -= it->second;
        blocks_.erase(it);
        std::free(block);
        return true;
    }

    SIZE_T sizeOf(const void* block) {
        auto guard = lock();
        auto it = blocks_.find(const_cast<void*>(block));
        return it == blocks_.end() ? static_cast<SIZE_T>(-1) : it->second;
    }

  private:
    // For an unserialized heap the returned lock owns no mutex, and callers must keep threads
    // apart themselves. The mutex is not recursive, so a method that holds the guard must not call
    // another that locks.
    std::unique_lock<std::mutex> lock() {
        return serialize_ ? std::unique_lock(mutex_) : std::unique_lock<std::mutex>();
    }
    bool fits(SIZE_T more) const { return maximum_ == 0 || used_ + more <= maximum_; }

    const bool serialize_;
    const SIZE_T maximum_;
    std::mutex mutex_;
    std::unordered_map<void*, SIZE_T> blocks_;
    SIZE_T used_ = 0;
};

// Gives null for a closed handle and for one of another kind, such as a mutex. The returned share
// keeps the heap alive through the call even if HeapDestroy removes the handle meanwhile.
std::shared_ptr<Heap> heapOf(HANDLE handle) {
    auto heap = platform::kernel::findObjectAs<Heap>(handle);
    if (!heap) {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return heap;
}

}  // namespace

HANDLE HeapCreate(DWORD options, SIZE_T initialSize, SIZE_T maximumSize) {
    if (maximumSize != 0 && initialSize > maximumSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool serialize = (options & HEAP_NO_SERIALIZE) == 0;
    return platform::kernel::addObject(std::make_shared<Heap>(serialize, maximumSize));
}

LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
    auto h = heapOf(heap);
    if (!h) {
        return nullptr;
    }
    void* block = h->allocate(bytes, (flags & HEAP_ZERO_MEMORY) != 0);
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return block;
}

LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID memory, SIZE_T bytes) {
    auto h = heapOf(heap);
    if (!h) {
        return nullptr;
    }
    void* block = h->reallocate(memory, bytes, (flags & HEAP_ZERO_MEMORY) != 0,
                                (flags & HEAP_REALLOC_IN_PLACE_ONLY) != 0);
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return block;
}

BOOL HeapFree(HANDLE heap, DWORD, LPVOID memory) {
    auto h = heapOf(heap);
    if (!h) {
        return FALSE;
    }
    if (!memory) {
        return TRUE;
    }
    if (!h->release(memory)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

// Failure is the largest SIZE_T, not 0, because 0 is the true size of a zero-byte block.
SIZE_T HeapSize(HANDLE heap, DWORD, LPCVOID memory) {
    auto h = heapOf(heap);
    return h ? h->sizeOf(memory) : static_cast<SIZE_T>(-1);
}

BOOL HeapDestroy(HANDLE heap) {
    if (!heapOf(heap)) {
        return FALSE;
    }
    platform::kernel::removeObject(heap);
    return TRUE;
}
