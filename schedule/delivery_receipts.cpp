/*
 * Follows sent messages until their delivery receipts decide the status of their schedule rows.
 * After a send, the gateway ids are put into the retry store and saved; later calls read waiting
 * receipts, match each to a record and note the result for its part. Once the parts settle the
 * outcome, the row is rewritten in the file and the wait is dropped. An in-memory map from message
 * id to record gives the direct match, while the stored gateway ids serve receipts that the map
 * cannot place.
 */
#include "schedule/delivery_receipts.h"

#include <algorithm>

#include "platform/kernel.h"

DeliveryReceipts::~DeliveryReceipts() {
    if (handle_) {
        SmsClose(handle_);
    }
}

void DeliveryReceipts::await(const ScheduleRecord& record, const SMS_SEND_OUTCOME& outcome,
                             SendRetries& retries, const ScheduleTable& table) {
    RecordId id = recordIdOf(record);
    // Without receipts, gateway ids or a record id, nothing could be matched later, so no wait is
    // started.
    if (!outcome.fReceipts || outcome.dwGatewayIds == 0 || id == kNoRecordId) {
        return;
    }
    AwaitedReceipts awaited;
    DWORD count = std::min(outcome.dwGatewayIds, SMS_MAX_MESSAGE_PARTS);
    for (DWORD i = 0; i < count; ++i) {
        awaited.gatewayIds.emplace_back(outcome.rgGatewayIds[i].ptsId);
        // A submit without an id gets no receipt: it counts as delivered with the others.
        awaited.reported.push_back(outcome.rgGatewayIds[i].ptsId[0] ? 0 : SMS_DELIVERED);
    }
    // Replaces whatever an earlier send of the same record was still waiting for.
    retries.store()[id].receipts = std::move(awaited);
    sentThisRun_[outcome.smsMessageId] = id;
    retries.saveStore(table);
}

// By the message it came for when that was sent in this run, else by the kept id it names
// best.
RecordId DeliveryReceipts::recordOf(const SMS_RECEIPT& receipt, SendExtrasByRecord& store) const {
    // A message id of 0 identifies nothing and goes straight to the gateway id search.
    if (auto sent = sentThisRun_.find(receipt.smsMessageId);
        receipt.smsMessageId != 0 && sent != sentThisRun_.end()) {
        return sent->second;
    }
    RecordId best = kNoRecordId;
    DWORD bestMatch = 0;
    for (const auto& [id, extras] : store) {
        if (!extras.receipts) {
            continue;
        }
        for (const std::u16string& gatewayId : extras.receipts->gatewayIds) {
            DWORD match = gatewayId.empty() ? 0 : SmsMatchReceipt(&receipt, gatewayId.c_str());
            // 0 means no match, and otherwise the lowest value wins: after 3, a 1 takes over, and
            // a second 1 does not replace the first.
            if (match != 0 && (bestMatch == 0 || match < bestMatch)) {
                best = id;
                bestMatch = match;
            }
        }
    }
    return best;
}

bool DeliveryReceipts::readWaiting(SendRetries& retries, ScheduleTable& table) {
    SendExtrasByRecord& store = retries.store();
    bool awaiting = std::any_of(store.begin(), store.end(), [](const auto& entry) {
        return entry.second.receipts.has_value();
    });
    // With nothing awaited, the SMS handle is not even opened.
    if (!awaiting) {
        return false;
    }
    // Opened at first need and kept for later calls until the destructor closes it. A failure
    // resets it to null, so the next call tries again.
    if (!handle_ && FAILED(SmsOpen(SMS_MSGTYPE_TEXT, SMS_MODE_SEND, &handle_, nullptr))) {
        handle_ = nullptr;
        return false;
    }
    bool changed = false, storeChanged = false;
    SMS_RECEIPT receipt{};
    while (SmsReadReceipt(handle_, &receipt) == S_OK) {
        RecordId id = recordOf(receipt, store);
        auto found = store.find(id);
        if (found == store.end() || !found->second.receipts) {
            std::u16string named =
                receipt.ptsReceiptedId[0] ? receipt.ptsReceiptedId : receipt.ptsTextId;
            // The insert succeeds only the first time an id is seen, so repeated receipts for it
            // are logged once.
            if (unknownLogged_.insert(named).second) {
                OutputDebugStringW((u"a delivery receipt came for " + named +
                                    u", which no message waits for: it changes no row")
                                       .c_str());
            }
            continue;
        }
        AwaitedReceipts& awaited = *found->second.receipts;
        // The receipt's part number indexes the list; one beyond the parts awaited is ignored.
        if (receipt.dwGatewayId < awaited.reported.size()) {
            awaited.reported[receipt.dwGatewayId] = receipt.dwDelivery;
            storeChanged = true;
        }
    }
    // A delivery decided is written; one the file could not take is written at a later call.
    for (auto& [id, extras] : store) {
        if (!extras.receipts) {
            continue;
        }
        const std::vector<DWORD>& reported = extras.receipts->reported;
        // One failed part decides the whole message at once, while success needs every part: of
        // three parts, two delivered and one unreported keep waiting.
        bool notDelivered =
            std::find(reported.begin(), reported.end(), SMS_NOT_DELIVERED) != reported.end();
        bool allDelivered = std::all_of(reported.begin(), reported.end(),
                                        [](DWORD r) { return r == SMS_DELIVERED; });
        if (!notDelivered && !allDelivered) {
            continue;
        }
        int row = table.rowOfRecordId(id);
        // A row that is gone or no longer has the sent status is left alone, but its wait still
        // ends below.
        if (row >= 0 && table.status(row) == kStatusSent) {
            if (!writeStatus(table, row, notDelivered ? kStatusNotDelivered : kStatusDelivered)) {
                // Skipping the reset keeps the decided receipts in the store, so the write is
                // tried again at the next call.
                continue;
            }
            changed = true;
        }
        // Only the optional is emptied and the store entry stays, so the loop remains valid; the
        // reported reference must not be used after this.
        extras.receipts.reset();
        std::erase_if(sentThisRun_,
                      [decided = id](const auto& sent) { return sent.second == decided; });
        storeChanged = true;
    }
    // One save covers both loops, and happens even when no row changed, so partial reports are
    // kept.
    if (storeChanged) {
        retries.saveStore(table);
    }
    return changed;
}

bool DeliveryReceipts::writeStatus(ScheduleTable& table, int row, std::int32_t status) {
    PendingSend decided{table.record(row), table.fileIndex(row)};
    // Looks the record up again in the file, starting from the index the table knows; a negative
    // result means it was not found.
    std::int32_t at = table.file().locateRecord(decided.record, decided.fileIndex);
    if (at < 0) {
        return false;
    }
    decided.fileIndex = at;
    decided.record.status = status;
    if (!table.file().rewriteRecord(decided)) {
        return false;
    }
    // The table changes only after the file has accepted the record, so a failed write leaves the
    // row as sent.
    table.setStatus(row, status);
    return true;
}
