// The file of the send extras under the device's sms folder, owner-only like every device
// file. It is replaced whole by a rename, so that a crash leaves it as it was or as written;
// a checksum tells a damaged one, which is read as empty with one line in the device log: it
// loses only these extras, never a record.
//
// Little-endian: the magic "VTSENDX1", the number of entries (32 bits), the entries, and the
// CRC-32 of everything before it. An entry: the record id (64 bits), its number of fields (16
// bits), and each field as a tag (16 bits), a size (16 bits) and that many bytes. Tags: 1 the
// retry (tries made, 16 bits; the next try in local seconds, 64 bits), 2 the parts sent
// (reference and parts accepted, 16 bits each), 3 the failure's reason (UTF-16 units), 4 the
// gateway ids awaiting receipts (their count, 16 bits; then each as what its receipt said, 16
// bits, its length, 16 bits, and its UTF-16 units). A tag this program does not know is kept
// for whoever wrote it, so later versions add fields without a new format.
#pragma once

#include <string>

#include "schedule/send_extras.h"

constexpr WCHAR kSendExtrasPath[] = u"\\sms\\send_extras.dat";
constexpr WCHAR kSendExtrasTemporaryPath[] = u"\\sms\\send_extras.tmp";

std::string encodeSendExtras(const SendExtrasByRecord& extras);
// False, with `why` saying what is wrong, for bytes that are not a whole store.
bool decodeSendExtras(const std::string& bytes, SendExtrasByRecord& extras, std::string* why);

// The store as the device holds it; a missing one is empty. A damaged or unreadable one is
// empty too, with one line in the device log.
SendExtrasByRecord readSendExtras();
// Replaces the store in one rename (an empty one is removed); false when that failed, and then
// the store is as it was.
bool writeSendExtras(const SendExtrasByRecord& extras);
