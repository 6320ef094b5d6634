#include "schedule/schedule_table.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "platform/kernel.h"
#include "platform/wide_string.h"

namespace {

// Texts no row refers to any more are dropped once they are this many bytes and half of all.
constexpr size_t kCompactAfter = 64 * 1024;

void logCorrupt(std::int32_t index, bool marked) {
    WCHAR line[224];
    wnsprintfW(line, 224,
               marked ? u"schedule record %d is corrupt (a text runs to the end of its field "
                        u"without a terminator): it is not sent, and it is marked failed"
                      : u"schedule record %d is corrupt (a text runs to the end of its field "
                        u"without a terminator): it is not sent, and shows as failed",
               index);
    OutputDebugStringW(line);
}

}  // namespace

// Fills the table as the file hands it its records, and keeps those found corrupt as they
// are in the file, to be marked failed there once the reading is done.
class ScheduleTableLoader final : public ScheduleReader {
  public:
    explicit ScheduleTableLoader(ScheduleTable& table) : table_(table) {}

    void begin(std::int32_t records) override {
        table_.clear();
        auto n = static_cast<size_t>(records);
        table_.due_.reserve(n);
        table_.rows_.reserve(n);
        // Room for every record's texts at their longest, so that they are never moved while
        // the file is read; only the bytes written are ever touched.
        table_.reserveTexts(n * kMostPackedBytes);
    }
    void take(const ScheduleRecord* records, int count) override {
        for (int i = 0; i < count; ++i) {
            const ScheduleRecord& record = records[i];
            std::int32_t index = table_.count();
            if (!table_.add(record, index) && record.status != kStatusFailed) {
                PendingSend& found = newlyCorrupt.emplace_back(PendingSend{record, index});
                found.record.status = kStatusFailed;
            }
        }
    }

    std::vector<PendingSend> newlyCorrupt;

  private:
    ScheduleTable& table_;
};

bool ScheduleTable::load() {
    ScheduleTableLoader loader(*this);
    if (!file_.readRecords(loader)) {
        return false;
    }
    // Marked in the file, so that it is named once, and no older program sends it either.
    for (const PendingSend& found : loader.newlyCorrupt) {
        logCorrupt(found.fileIndex, file_.rewriteRecord(found));
    }
    return true;
}

void ScheduleTable::clear() {
    due_.clear();
    rows_.clear();
    textBytes_ = 0;
    unusedTextBytes_ = 0;
}

void ScheduleTable::reserveTexts(size_t bytes) {
    if (bytes <= textRoom_) {
        return;
    }
    std::unique_ptr<unsigned char[]> larger(new unsigned char[bytes]);
    if (textBytes_ > 0) {
        std::memcpy(larger.get(), texts_.get(), textBytes_);
    }
    texts_ = std::move(larger);
    textRoom_ = bytes;
}

bool ScheduleTable::add(const ScheduleRecord& record, std::int32_t fileIndex) {
    size_t at = textBytes_;
    if (at + kMostPackedBytes > textRoom_) {
        reserveTexts(std::max(2 * textRoom_, at + kMostPackedBytes));
    }
    PackedRecord packed = pack(record, texts_.get() + at);
    textBytes_ += packed.size;
    due_.push_back(packed.due);
    rows_.push_back(Row{static_cast<std::uint32_t>(at), packed.layout,
                        packed.corrupt ? kStatusFailed : record.status, fileIndex});
    return !packed.corrupt;
}

ScheduleRecord ScheduleTable::record(int row) const {
    const Row& r = rows_[static_cast<size_t>(row)];
    ScheduleRecord out{};
    unpack(texts_.get() + r.texts, r.layout, due_[static_cast<size_t>(row)], out);
    out.status = r.status;
    return out;
}

RecordId ScheduleTable::recordId(int row) const {
    const Row& r = rows_[static_cast<size_t>(row)];
    return packedRecordId(texts_.get() + r.texts, r.layout);
}

RepeatRule ScheduleTable::repeatRule(int row) const {
    const Row& r = rows_[static_cast<size_t>(row)];
    return repeatRuleOfMarks(packedRuleByte(texts_.get() + r.texts, r.layout));
}

int ScheduleTable::rowOfRecordId(RecordId id) const {
    if (id == kNoRecordId) {
        return -1;
    }
    for (int row = 0; row < count(); ++row) {
        if (recordId(row) == id) {
            return row;
        }
    }
    return -1;
}

// Random, so that an id a deleted record held is not soon given again: what the device kept
// about that record outside the file must not attach to a new one.
RecordId ScheduleTable::newRecordId() const {
    static std::mt19937_64 generator{std::random_device{}()};
    for (;;) {
        RecordId id = generator() & kLargestRecordId;
        if (id != kNoRecordId && rowOfRecordId(id) < 0) {
            return id;
        }
    }
}

void ScheduleTable::cellText(int row, ScheduleColumn column, WCHAR* text, int room) const {
    if (column == ScheduleColumn::FileIndex || column == ScheduleColumn::Status) {
        wnsprintfW(text, room + 1, u"%d",
                   column == ScheduleColumn::FileIndex ? fileIndex(row) : status(row));
        return;
    }
    ScheduleRecord r = record(row);
    const WCHAR* field = column == ScheduleColumn::Message         ? r.messageText
                         : column == ScheduleColumn::DueStamp      ? r.dueStamp
                         : column == ScheduleColumn::RecipientName ? r.recipientName
                                                                   : r.recipientNumber;
    lstrcpynW(text, field, room + 1);
}

int ScheduleTable::firstDue(DueMinute first, DueMinute last) const {
    if (first < 0 || last < first) {
        return -1;
    }
    // One comparison a row: a minute before `first` (a stamp of no minute among them) is a
    // distance past any span once taken unsigned.
    const auto span = static_cast<std::uint64_t>(last - first);
    for (size_t i = 0; i < due_.size(); ++i) {
        if (static_cast<std::uint64_t>(due_[i] - first) <= span &&
            rows_[i].status == kStatusPending) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool ScheduleTable::deleteRecord(int row) {
    if (row < 0 || row >= count()) {
        return false;
    }
    bool inStep = inStepWithFile();
    if (file_.deleteRecord(fileIndex(row)) != 1) {
        return false;
    }
    if (inStep) {
        removeRow(row);
    } else {
        load();
    }
    return true;
}

bool ScheduleTable::replaceRecord(std::int32_t index, const ScheduleRecord* records, int count) {
    bool inStep = index >= 0 && index < this->count() && inStepWithFile();
    if (file_.replaceRecord(index, records, count) != 1) {
        return false;
    }
    if (!inStep) {
        load();
        return true;
    }
    removeRow(index);
    for (int i = 0; i < count; ++i) {
        add(records[i], this->count());
    }
    return true;
}

bool ScheduleTable::appendRecords(const ScheduleRecord* records, int count) {
    bool inStep = inStepWithFile();
    if (!file_.appendRecords(records, count)) {
        return false;
    }
    if (!inStep) {
        load();
        return true;
    }
    for (int i = 0; i < count; ++i) {
        add(records[i], this->count());
    }
    return true;
}

bool ScheduleTable::replaceRecords(std::vector<std::int32_t> indexes, const ScheduleRecord* records,
                                   int count) {
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    bool inStep = inStepWithFile() &&
                  (indexes.empty() || (indexes.front() >= 0 && indexes.back() < this->count()));
    if (file_.replaceRecords(indexes.data(), static_cast<int>(indexes.size()), records, count) !=
        1) {
        return false;
    }
    if (!inStep) {
        load();
        return true;
    }
    for (auto index = indexes.rbegin(); index != indexes.rend(); ++index) {
        removeRow(*index);
    }
    for (int i = 0; i < count; ++i) {
        add(records[i], this->count());
    }
    return true;
}

bool ScheduleTable::rewriteAndAppend(int row, const PendingSend& marked,
                                     const ScheduleRecord& added) {
    bool inStep =
        row >= 0 && row < count() && fileIndex(row) == marked.fileIndex && inStepWithFile();
    if (!file_.rewriteAndAppend(marked, &added, 1)) {
        return false;
    }
    if (!inStep || !repackFreeBytes(texts_.get() + rows_[static_cast<size_t>(row)].texts,
                                    rows_[static_cast<size_t>(row)].layout, marked.record)) {
        load();
        return true;
    }
    add(added, count());
    return true;
}

// Every later record moved one position down in the file: the rows' indexes follow.
void ScheduleTable::removeRow(int row) {
    auto at = static_cast<size_t>(row);
    unusedTextBytes_ += packedSize(rows_[at].layout);
    due_.erase(due_.begin() + row);
    rows_.erase(rows_.begin() + row);
    for (size_t i = at; i < rows_.size(); ++i) {
        --rows_[i].fileIndex;
    }
    compactTexts();
}

// The rows' texts lie in row order (a row is only ever added at the end), so each moves
// towards the front over bytes no row needs any more.
void ScheduleTable::compactTexts() {
    if (unusedTextBytes_ < kCompactAfter || unusedTextBytes_ * 2 < textBytes_) {
        return;
    }
    size_t to = 0;
    for (Row& r : rows_) {
        size_t size = packedSize(r.layout);
        std::memmove(texts_.get() + to, texts_.get() + r.texts, size);
        r.texts = static_cast<std::uint32_t>(to);
        to += size;
    }
    textBytes_ = to;
    unusedTextBytes_ = 0;
}
