// Delivery receipts change the rows of sent messages: a record is delivered (kStatusDelivered)
// once the receipts of all its parts say so, and not delivered (kStatusNotDelivered) as soon as
// one says it was not. The gateway's ids of a record still waiting for receipts are kept in the
// device's store of send extras, so that a receipt coming after a restart still finds its row.
#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/sms.h"
#include "schedule/schedule_table.h"
#include "schedule/send_retries.h"

class DeliveryReceipts {
  public:
    DeliveryReceipts() = default;
    DeliveryReceipts(const DeliveryReceipts&) = delete;
    DeliveryReceipts& operator=(const DeliveryReceipts&) = delete;
    ~DeliveryReceipts();

    // After `record` was sent with `outcome`: keeps its gateway ids when receipts will come.
    void await(const ScheduleRecord& record, const SMS_SEND_OUTCOME& outcome, SendRetries& retries,
               const ScheduleTable& table);
    // Reads the receipts waiting and writes what they decide to the file and the table; true
    // when a row's status changed.
    bool readWaiting(SendRetries& retries, ScheduleTable& table);

  private:
    RecordId recordOf(const SMS_RECEIPT& receipt, SendExtrasByRecord& store) const;
    bool writeStatus(ScheduleTable& table, int row, std::int32_t status);

    SMS_HANDLE handle_ = nullptr;
    std::map<SMS_MESSAGE_ID, RecordId> sentThisRun_;
    std::set<std::u16string> unknownLogged_;
};
