// Filling a test device's phone book through the phone book tools' own code, and writing the
// odd records those tools never write (a group without a name, a group text as typed).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "phonebook/phone_book.h"
#include "platform/kernel.h"

namespace phone_book_fill {

struct Person {
    std::u16string name;
    std::u16string mobile;  // empty: none
    std::vector<int> groups;
};

inline std::unique_ptr<phonebook::PhoneBook> open() {
    std::string error;
    auto book = phonebook::PhoneBook::open(&error);
    EXPECT_TRUE(book) << error;
    return book;
}

inline void contacts(const std::vector<Person>& people) {
    auto book = open();
    for (const Person& p : people) {
        EXPECT_NE(book->addContact({0, p.name, p.mobile, p.groups}), 0u);
    }
}

inline void sim(const std::vector<phonebook::SimEntry>& entries) {
    auto book = open();
    for (const auto& e : entries) {
        EXPECT_TRUE(book->addSimEntry(e));
    }
}

inline void groups(const std::vector<phonebook::Group>& all) {
    auto book = open();
    for (const auto& g : all) {
        EXPECT_TRUE(book->addGroup(g));
    }
}

// Points into `value`, which must outlive the write.
inline CEPROPVAL text(CEPROPID id, const std::u16string& value) {
    CEPROPVAL v{};
    v.propid = id;
    v.val.lpwstr = const_cast<LPWSTR>(value.c_str());
    return v;
}

inline CEPROPVAL word(CEPROPID id, int value) {
    CEPROPVAL v{};
    v.propid = id;
    v.val.uiVal = static_cast<USHORT>(value);
    return v;
}

// One record with exactly these properties, in a database the phone book has made.
inline void record(const char16_t* volume, const char16_t* database,
                   std::vector<CEPROPVAL> values) {
    open();
    CEGUID guid{};
    ASSERT_TRUE(CeMountDBVol(&guid, const_cast<LPWSTR>(volume), OPEN_ALWAYS));
    CEOID oid = 0;
    HANDLE db = CeOpenDatabaseEx(&guid, &oid, const_cast<LPWSTR>(database), 0, 0, nullptr);
    ASSERT_NE(db, INVALID_HANDLE_VALUE);
    EXPECT_NE(CeWriteRecordProps(db, 0, static_cast<WORD>(values.size()), values.data()), 0u);
    CloseHandle(db);
    CeUnmountDBVol(&guid);
}

inline constexpr char16_t kPhoneVolume[] = u"\\IPSM\\mxip_initdb.vol";
inline constexpr char16_t kGroupVolume[] = u"\\IPSM\\Hollimere.vol";

}  // namespace phone_book_fill
