// A volume file on the device may be anything: mounting it and reading every database in
// every declared order must fail cleanly or read records, never crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "cedb/database_handle.h"
#include "kernel/device_root.h"
#include "platform/cedb.h"
#include "platform/kernel.h"
#include "testing/temp_dir.h"

// Overwrites one file in a temporary device root with the input, mounts it as an existing volume,
// and reads records from the databases that open. The root is static, so it is made once and
// shared by the inputs of a run; the unmount and unlink at the end leave the next input a fresh
// start.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static platform::testing::TempDir root;
    platform::setDeviceRoot(root.path());
    {
        // The inner block ends the stream's life here, so the bytes are flushed and the file is
        // closed before the mount reads it.
        std::ofstream file(root.path() + "/fuzz.vol", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CEGUID volume{};
    if (CeMountDBVol(&volume, const_cast<LPWSTR>(u"\\fuzz.vol"), OPEN_EXISTING)) {
        for (std::int64_t row = 1; row < 8; ++row) {
            CEOID opened = platform::cedb::databaseOid(row);
            HANDLE db = CeOpenDatabaseEx(&volume, &opened, nullptr, 0, CEDB_AUTOINCREMENT, nullptr);
            if (db == INVALID_HANDLE_VALUE) {
                continue;
            }
            // Each read starts from a null buffer and so allocates a new one; destroying the heap
            // frees them together.
            HANDLE heap = HeapCreate(HEAP_NO_SERIALIZE, 1, 0);
            // The cap bounds the time spent on a volume whose records seem never to end.
            for (int records = 0; records < 1000; ++records) {
                BYTE* buffer = nullptr;
                DWORD bytes = 0;
                WORD count = 0;
                if (!CeReadRecordPropsEx(db, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &bytes,
                                         heap)) {
                    break;
                }
            }
            HeapDestroy(heap);
            CloseHandle(db);
        }
        CeUnmountDBVol(&volume);
    }
    ::unlink((root.path() + "/fuzz.vol").c_str());
    return 0;
}
