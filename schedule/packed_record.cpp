#include "schedule/packed_record.h"

#include <cstring>

namespace {

constexpr size_t kFreeBytes = kFreeStampUnits * sizeof(WCHAR) + sizeof(ScheduleRecord::alignment);

struct TextSpan {
    unsigned length;  // characters, the terminator left out
    bool wide;        // a character needs two bytes
};

// Eight characters at a time, in the compiler's vectors: a long text packs in few steps.
using EightUnits = std::uint16_t __attribute__((vector_size(16)));
using EightBytes = std::uint8_t __attribute__((vector_size(8)));

// Whether none of the eight is a terminator or needs a second byte.
bool plainBytes(EightUnits eight) {
    EightUnits stop = (eight == 0) | ((eight & 0xFF00) != 0);
    std::uint64_t halves[2];
    std::memcpy(halves, &stop, sizeof halves);
    return (halves[0] | halves[1]) == 0;
}

// A field's text up to its terminator, or as many characters as the field holds when it has
// none (a corrupt record), written at `out` a byte a character while every one fits a byte,
// else two bytes each.
template <size_t N>
TextSpan packText(const WCHAR (&units)[N], unsigned char*& out, bool& corrupt) {
    unsigned length = 0;
    for (; length + 8 <= N; length += 8) {
        EightUnits eight;
        std::memcpy(&eight, units + length, sizeof eight);
        if (!plainBytes(eight)) {
            break;
        }
        EightBytes bytes = __builtin_convertvector(eight, EightBytes);
        std::memcpy(out + length, &bytes, sizeof bytes);
    }
    bool wide = false;
    for (; length < N && units[length]; ++length) {
        wide = wide || (units[length] & 0xFF00) != 0;
        out[length] = static_cast<unsigned char>(units[length]);
    }
    if (length == N) {
        corrupt = true;
        length = N - 1;
    }
    if (wide) {
        std::memcpy(out, units, length * sizeof(WCHAR));
        out += length * sizeof(WCHAR);
    } else {
        out += length;
    }
    return {length, wide};
}

size_t textBytes(unsigned length, bool wide) {
    return length * (wide ? sizeof(WCHAR) : 1);
}

const unsigned char* takeText(const unsigned char* in, unsigned length, bool wide, WCHAR* text) {
    if (wide) {
        std::memcpy(text, in, length * sizeof(WCHAR));
        return in + length * sizeof(WCHAR);
    }
    for (unsigned i = 0; i < length; ++i) {
        text[i] = in[i];
    }
    return in + length;
}

bool freeBytesHoldAnything(const ScheduleRecord& record) {
    for (int i = kFreeStampUnit; i <= kDueStampRoom; ++i) {
        if (record.dueStamp[i]) {
            return true;
        }
    }
    return record.alignment[0] || record.alignment[1];
}

}  // namespace

PackedRecord pack(const ScheduleRecord& record, unsigned char* out) {
    unsigned char* const start = out;
    PackedRecord packed{};
    bool& corrupt = packed.corrupt;
    TextSpan name = packText(record.recipientName, out, corrupt);
    TextSpan number = packText(record.recipientNumber, out, corrupt);
    // A stamp of twelve digits is written again from its number; any other is kept as text.
    TextSpan stamp{0, false};
    packed.due = dueMinuteOf(record.dueStamp);
    if (packed.due == kNoDueMinute) {
        stamp = packText(record.dueStamp, out, corrupt);
    }
    TextSpan message = packText(record.messageText, out, corrupt);
    PackedLayout& l = packed.layout;
    l.nameLength = name.length;
    l.numberLength = number.length;
    l.stampLength = stamp.length;
    l.messageLength = message.length;
    l.wideName = name.wide;
    l.wideNumber = number.wide;
    l.wideStamp = stamp.wide;
    l.wideMessage = message.wide;
    // A corrupt record is shown, never written back: its texts are cut to what the fields
    // hold, and nothing is laid over the cut stamp's terminator.
    l.freeBytesKept = !corrupt && freeBytesHoldAnything(record);
    if (l.freeBytesKept) {
        std::memcpy(out, record.dueStamp + kFreeStampUnit, kFreeStampUnits * sizeof(WCHAR));
        std::memcpy(out + kFreeStampUnits * sizeof(WCHAR), record.alignment,
                    sizeof record.alignment);
        out += kFreeBytes;
    }
    packed.size = static_cast<size_t>(out - start);
    return packed;
}

size_t packedSize(PackedLayout l) {
    return textBytes(l.nameLength, l.wideName) + textBytes(l.numberLength, l.wideNumber) +
           textBytes(l.stampLength, l.wideStamp) + textBytes(l.messageLength, l.wideMessage) +
           (l.freeBytesKept ? kFreeBytes : 0);
}

RecordId packedRecordId(const unsigned char* in, PackedLayout l) {
    // A stamp kept as text of more than twelve characters fills the free units itself.
    if (!l.freeBytesKept || l.stampLength > kDueStampLength) {
        return kNoRecordId;
    }
    in += packedSize(l) - kFreeBytes;
    RecordId id = 0;
    for (int i = kFreeStampUnits - 1; i >= 0; --i) {
        WCHAR unit;
        std::memcpy(&unit, in + i * sizeof(WCHAR), sizeof unit);
        id = (id << 16) | unit;
    }
    return id;
}

std::uint8_t packedRuleByte(const unsigned char* in, PackedLayout l) {
    return l.freeBytesKept ? in[packedSize(l) - sizeof(ScheduleRecord::alignment)] : 0;
}

bool repackFreeBytes(unsigned char* in, PackedLayout l, const ScheduleRecord& record) {
    if (!l.freeBytesKept) {
        return false;
    }
    in += packedSize(l) - kFreeBytes;
    std::memcpy(in, record.dueStamp + kFreeStampUnit, kFreeStampUnits * sizeof(WCHAR));
    std::memcpy(in + kFreeStampUnits * sizeof(WCHAR), record.alignment, sizeof record.alignment);
    return true;
}

void unpack(const unsigned char* in, PackedLayout l, DueMinute due, ScheduleRecord& record) {
    in = takeText(in, l.nameLength, l.wideName, record.recipientName);
    in = takeText(in, l.numberLength, l.wideNumber, record.recipientNumber);
    in = takeText(in, l.stampLength, l.wideStamp, record.dueStamp);
    in = takeText(in, l.messageLength, l.wideMessage, record.messageText);
    if (due != kNoDueMinute) {
        writeDueStamp(due, record.dueStamp);
    }
    // The free units lie behind a stamp's terminator; a longer stamp text reaching into them
    // was read from these same units, so laying them over it changes nothing.
    if (l.freeBytesKept) {
        std::memcpy(record.dueStamp + kFreeStampUnit, in, kFreeStampUnits * sizeof(WCHAR));
        std::memcpy(record.alignment, in + kFreeStampUnits * sizeof(WCHAR),
                    sizeof record.alignment);
    }
}
