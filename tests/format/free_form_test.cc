#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "format/editing.h"
#include "format/fixed_text.h"

namespace trellis {
namespace {

TEST(FreeRead, TextItemsQuotedOrBare) {
  FixedText<6> a("######"), b("######"), c("######");
  float x = 0;
  StringRecordSource src({"'it''s a' 2.5 , word,'x,y/z'"});
  ASSERT_EQ(freeRead({TextRef{a.data(), 6}, &x, TextRef{b.data(), 6}, TextRef{c.data(), 6}}, src),
            ReadStatus::ok);
  EXPECT_EQ(a.view(), "it's a");
  EXPECT_EQ(x, 2.5f);
  EXPECT_EQ(b.view(), "word  ");
  EXPECT_EQ(c.view(), "x,y/z ");
  StringRecordSource open({"'never closed"});
  EXPECT_EQ(freeRead({TextRef{a.data(), 6}}, open), ReadStatus::error);
}

TEST(FreeRead, RepeatCounts) {
  struct Case {
    const char* record;
    std::vector<float> expected;  // -1 marks an item left unchanged
    ReadStatus status;
  };
  const Case cases[] = {
      {"2*5 1*", {5, 5, -1}, ReadStatus::ok},
      {"999999999999999*2", {2, 2, 2}, ReadStatus::ok},  // more copies than items
      {"1 2*", {1, -1, -1}, ReadStatus::ok},
      {"0*1", {-1, -1, -1}, ReadStatus::error},
      {"*1", {-1, -1, -1}, ReadStatus::error},
      {"2*x", {-1, -1, -1}, ReadStatus::error},
      {"2*3*4", {-1, -1, -1}, ReadStatus::error},
  };
  for (const Case& c : cases) {
    std::vector<float> v(3, -1.0f);
    StringRecordSource src({c.record});
    EXPECT_EQ(freeRead({&v[0], &v[1], &v[2]}, src), c.status) << c.record;
    if (c.status == ReadStatus::ok) {
      EXPECT_EQ(v, c.expected) << c.record;
    }
  }
}

TEST(FreeRead, OneSeparatorAcrossTheEndOfARecordTwoCommasANullValue) {
  struct Case {
    std::vector<std::string> records;
    std::vector<float> expected;  // -1 marks an item left unchanged
  };
  const Case cases[] = {
      {{"1", " ,2", "3"}, {1, 2, 3}},      // end of record, blank, comma: one separator
      {{"1", ",2", "3"}, {1, 2, 3}},       // end of record and comma: one separator
      {{"1 ,", "2", "3"}, {1, 2, 3}},      // comma and end of record: one separator
      {{"1,", ",2", "3"}, {1, -1, 2}},     // two commas: a null value between them
      {{"1", ",", ",2"}, {1, -1, 2}},      // the second comma after the first separator
      {{"1 , ,2", "3"}, {1, -1, 2}},       // blanks between two commas: still a null
      {{",1", "2", "3"}, {-1, 1, 2}},      // a comma opening the read: a null value
      {{"1", "", "  ,  2 3"}, {1, 2, 3}},  // blank records inside the separator
  };
  for (const Case& c : cases) {
    std::vector<float> v(3, -1.0f);
    StringRecordSource src(c.records);
    ASSERT_EQ(freeRead({&v[0], &v[1], &v[2]}, src), ReadStatus::ok) << c.records[1];
    EXPECT_EQ(v, c.expected) << c.records[0] << "|" << c.records[1] << "|" << c.records[2];
  }
}

TEST(FreeRead, IntegerItemsRefuseRealForms) {
  for (const char* record : {"1.", "1.0", "1E2", "1D2", "1+2", "0x10", "2147483648", "+"}) {
    std::int32_t i = 7, j = 7;
    StringRecordSource src({record});
    EXPECT_EQ(freeRead({&i, &j}, src), ReadStatus::error) << record;
  }
  std::int32_t i = 7, j = 7;
  StringRecordSource src({"\t-2147483648\t+17 "});
  ASSERT_EQ(freeRead({&i, &j}, src), ReadStatus::ok);
  EXPECT_EQ(i, INT32_MIN);
  EXPECT_EQ(j, 17);
}

TEST(FreeRead, RealForms) {
  struct Case {
    const char* record;
    float expected;
  };
  const Case cases[] = {{"1", 1.0f},      {"-1.5d2", -150.0f}, {"1.5e-2", 0.015f}, {"+.5E+1", 5.0f},
                        {"1.5-1", 0.15f}, {"5.", 5.0f},        {"1e-60", 0.0f}};
  for (const Case& c : cases) {
    float x = 7;
    StringRecordSource src({c.record});
    ASSERT_EQ(freeRead({&x}, src), ReadStatus::ok) << c.record;
    EXPECT_EQ(x, c.expected) << c.record;
  }
  for (const std::string& record : {std::string("1e39"), std::string("-1e39"), std::string("inf"),
                                    std::string("nan"), std::string("1.5Q2"), std::string("--1"),
                                    std::string("1.."), std::string("1e"), std::string("1\0", 2)}) {
    float x = 7;
    StringRecordSource src({record});
    EXPECT_EQ(freeRead({&x}, src), ReadStatus::error) << record;
  }
}

class FailingSource final : public RecordSource {
 public:
  ReadStatus nextRecord(std::string& record) override {
    if (calls_++ == 0) {
      record = "1";
      return ReadStatus::ok;
    }
    return ReadStatus::error;
  }

 private:
  int calls_ = 0;
};

TEST(FreeRead, SourceFailureIsAReadError) {
  float x = 0, y = 0;
  FailingSource src;
  EXPECT_EQ(freeRead({&x, &y}, src), ReadStatus::error);
  EXPECT_EQ(x, 1.0f);
}

TEST(FreeWrite, RecordLayout) {
  struct Case {
    std::initializer_list<WriteItem> items;
    std::string expected;
  };
  const std::string seventy(70, 'x');
  const Case cases[] = {
      {{}, "\n"},
      {{std::string_view("")}, " \n"},
      {{std::int32_t{-5}, std::int32_t{INT32_MIN}}, "           -5 -2147483648\n"},
      {{std::string_view("n ="), std::int32_t{3}, std::string_view(" ok")},
       " n =           3 ok\n"},
      // An integer that would pass column 80 starts the next record.
      {{std::string_view(seventy), std::int32_t{1}}, " " + seventy + "\n" + "            1\n"},
      {{1.5f, 1e-5f}, "    1.500000      9.9999997E-06\n"},
  };
  for (const Case& c : cases) {
    StringRecordSink sink;
    freeWrite(c.items, sink);
    EXPECT_EQ(sink.transcript(), c.expected);
  }
}

TEST(FreeWrite, LongTextsContinueOnRecordsOfEightyCharacters) {
  std::string text;
  for (int i = 0; i < 200; ++i) text.push_back(static_cast<char>('a' + i % 26));
  StringRecordSink sink;
  freeWrite({std::string_view(text)}, sink);
  const std::string& out = sink.transcript();
  EXPECT_EQ(out, " " + text.substr(0, 79) + "\n " + text.substr(79, 79) + "\n " + text.substr(158) +
                     "\n");
}

}  // namespace
}  // namespace trellis
