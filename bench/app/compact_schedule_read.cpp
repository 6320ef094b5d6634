// What the program's start on a schedule file is held to: a compact C read of the same file,
// as a process of its own. It reads the file once, in large reads, and keeps the due stamp,
// the status and the offset of each record; it prints the number of records.
//   compact_schedule_read FILE
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr long kRecordSize = 504;
constexpr long kStampAt = 144;
constexpr long kStatusAt = 500;
constexpr long kRecordsPerRead = 128;

struct Entry {
    std::uint16_t dueStamp[16];
    std::int32_t status;
    std::int32_t offset;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (!file || std::fseek(file, 0, SEEK_END) != 0) {
        return 1;
    }
    long records = std::ftell(file) / kRecordSize;
    std::fseek(file, 0, SEEK_SET);
    auto* entries =
        static_cast<Entry*>(std::malloc(sizeof(Entry) * static_cast<size_t>(records + 1)));
    static unsigned char chunk[kRecordSize * kRecordsPerRead];
    long count = 0;
    for (size_t n;
         count < records && (n = std::fread(chunk, kRecordSize, kRecordsPerRead, file)) > 0;) {
        for (size_t i = 0; i < n && count < records; ++i, ++count) {
            const unsigned char* record = chunk + i * kRecordSize;
            std::memcpy(entries[count].dueStamp, record + kStampAt, sizeof entries[count].dueStamp);
            std::memcpy(&entries[count].status, record + kStatusAt, sizeof entries[count].status);
            entries[count].offset = static_cast<std::int32_t>(count * kRecordSize);
        }
    }
    std::fclose(file);
    std::printf("%ld\n", count);
    std::free(entries);
    return 0;
}
