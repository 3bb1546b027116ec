// The editing reference cases in data/output.tsv and data/input.tsv: one row
// per case, every field quoted, escapes \\ \" \t \n and \xNN inside the
// quotes; reals given as float32 bits in hex. See the header lines of the
// files for the columns.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "format/editing.h"

namespace trellis {
namespace {

// Removes one pair of enclosing quotes, if present, then decodes the escapes from left to right. A
// backslash that ends the field has nothing to escape and is kept as it stands.
std::string unescape(std::string_view field) {
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
    field = field.substr(1, field.size() - 2);
  }
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\' || i + 1 >= field.size()) {
      out.push_back(field[i]);
      continue;
    }
    const char e = field[++i];
    switch (e) {
      case 'n':
        out.push_back('\n');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'x':
        // Takes the two characters after the x as a hex byte; the extra step of 2 and the loop's
        // own increment then land behind them. In \x0Ab the result is a newline followed by b.
        out.push_back(
            static_cast<char>(std::stoi(std::string(field.substr(i + 1, 2)), nullptr, 16)));
        i += 2;
        break;
      default:
        out.push_back(e);  // \\ and \"
    }
  }
  return out;
}

using Row = std::vector<std::string>;

// Splits each line at raw tabs before decoding, so a tab or newline that belongs to a field has to
// be written as an escape in the table.
std::vector<Row> loadTable(const std::string& name) {
  std::ifstream in(std::string(TRELLIS_SOURCE_DIR) + "/tests/format/data/" + name,
                   std::ios::binary);
  // This does not stop the test: a file that cannot be opened gives an empty table, which then
  // fails the callers' check on the number of rows.
  EXPECT_TRUE(in) << name;
  std::vector<Row> rows;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    Row row;
    std::size_t start = 0;
    for (;;) {
      const std::size_t tab = line.find('\t', start);
      // For the last field tab is npos, so the count is far too large and substr cuts it at the
      // end of the line.
      row.push_back(unescape(std::string_view(line).substr(start, tab - start)));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Splits "R:3F800000 A:[a b] I:5" into its tokens; a text token runs from
// "[" to the "]" that ends the token.
std::vector<std::string> splitTokens(const std::string& s) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t end;
    if (s.compare(i + 1, 2, ":[") == 0) {
      end = i + 3;
      // A "]" inside the text ends the token only if a blank or the end of the string follows, so
      // A:[x]y] is one token with the text x]y.
      while (end < s.size() && !(s[end] == ']' && (end + 1 == s.size() || s[end + 1] == ' ')))
        ++end;
      ++end;
    } else {
      end = s.find(' ', i);
      if (end == std::string::npos) end = s.size();
    }
    out.push_back(s.substr(i, end - i));
    i = end;
  }
  return out;
}

// Only a bar with a blank on both sides separates, so a bare | stays in its part. The result has
// at least one part: an empty string gives one empty part.
std::vector<std::string> splitBar(const std::string& s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = s.find(" | ", start);
    out.push_back(s.substr(start, bar - start));
    if (bar == std::string::npos) return out;
    start = bar + 3;
  }
}

// Takes the bit pattern, so no decimal conversion can blur a value: 3F800000 gives exactly 1.0f.
float floatFromHex(const std::string& hex) {
  return std::bit_cast<float>(static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16)));
}

// Drops the three characters "A:[" and the closing "]": A:[ab] has 6 characters, of which 6 - 4 =
// 2 remain.
std::string textOf(const std::string& token) { return token.substr(3, token.size() - 4); }

TEST(EditingCases, OutputTable) {
  const std::vector<Row> rows = loadTable("output.tsv");
  ASSERT_GT(rows.size(), 100u);
  for (const Row& row : rows) {
    ASSERT_EQ(row.size(), 8u) << row[0];
    const std::string& id = row[0];
    const std::string& format = row[2];
    const std::string& target = row[3];
    std::vector<std::string> texts;  // keeps the text items alive
    std::vector<std::string> tokens = splitTokens(row[4]);
    // The items hold views into these strings. Without the reserve, a growing vector would move
    // them and leave earlier views dangling; each token adds at most one text, so this capacity is
    // enough.
    texts.reserve(tokens.size());
    std::vector<WriteItem> items;
    for (const std::string& t : tokens) {
      if (t[0] == 'R') {
        items.emplace_back(floatFromHex(t.substr(2)));
      } else if (t[0] == 'I') {
        items.emplace_back(static_cast<std::int32_t>(std::stol(t.substr(2))));
      } else {
        texts.push_back(textOf(t));
        items.emplace_back(std::string_view(texts.back()));
      }
    }
    std::string got;
    if (target == "record") {
      StringRecordSink sink;
      if (format == "*") {
        freeWrite(items, sink);
      } else {
        formatWrite(format, items, sink);
      }
      got = sink.transcript();
    } else {
      ASSERT_EQ(target.rfind("text:", 0), 0u) << id;
      // A target such as text:10 gives a buffer of 10 characters. The # fill makes any position
      // the write leaves untouched show up in the comparison.
      std::string buffer(std::stoul(target.substr(5)), '#');
      TextVariableSink sink(TextRef{buffer.data(), buffer.size()});
      formatWrite(format, items, sink);
      got = buffer + "\n";
    }
    EXPECT_EQ(got, row[6]) << id << " " << format << " " << row[5] << " (" << row[7] << ")";
  }
}

TEST(EditingCases, InputTable) {
  const std::vector<Row> rows = loadTable("input.tsv");
  ASSERT_GT(rows.size(), 100u);
  for (const Row& row : rows) {
    ASSERT_EQ(row.size(), 11u) << row[0];
    const std::string& id = row[0];
    const std::string& source = row[3];
    const std::string& records = row[6];

    // One source serves the whole row: the reads in the loop below share it, so a later read goes
    // on from where the earlier one left it.
    std::unique_ptr<RecordSource> src;
    if (source == "file") {
      std::vector<std::string> lines;
      std::size_t start = 0;
      // Each record must end in a newline, and anything after the last newline is dropped:
      // "1\n2\n" gives two records, an empty field gives none.
      for (std::size_t nl; (nl = records.find('\n', start)) != std::string::npos; start = nl + 1) {
        lines.push_back(records.substr(start, nl - start));
      }
      src = std::make_unique<StringRecordSource>(std::move(lines));
    } else {
      ASSERT_EQ(source.rfind("text:", 0), 0u) << id;
      ASSERT_EQ(records.size(), std::stoul(source.substr(5))) << id;
      src = std::make_unique<TextVariableSource>(records);
    }

    // These columns are parallel lists with one part per read, matched by the index r.
    const std::vector<std::string> formats = splitBar(row[2]);
    const std::vector<std::string> kinds = splitBar(row[4]);
    const std::vector<std::string> initials = splitBar(row[5]);
    const std::vector<std::string> expected = splitBar(row[8]);
    ASSERT_EQ(formats.size(), expected.size()) << id;
    for (std::size_t r = 0; r < formats.size(); ++r) {
      const std::vector<std::string> kindTokens = splitTokens(kinds[r]);
      const std::vector<std::string> initialTokens = splitTokens(initials[r]);
      ASSERT_EQ(kindTokens.size(), initialTokens.size()) << id;
      // All three are sized up front because the items keep pointers into them. Item k uses slot k
      // of the vector for its kind, and the other two slots stay unused.
      std::vector<float> reals(kindTokens.size());
      std::vector<std::int32_t> ints(kindTokens.size());
      std::vector<std::string> texts(kindTokens.size());
      std::vector<ReadItem> items;
      for (std::size_t k = 0; k < kindTokens.size(); ++k) {
        const std::string& init = initialTokens[k];
        if (kindTokens[k] == "R") {
          // Items start from the value in the table, so one that the read leaves alone can be told
          // from one it sets to zero.
          reals[k] = floatFromHex(init.substr(2));
          items.emplace_back(&reals[k]);
        } else if (kindTokens[k] == "I") {
          ints[k] = static_cast<std::int32_t>(std::stol(init.substr(2)));
          items.emplace_back(&ints[k]);
        } else {
          texts[k] = textOf(init);
          // A kind such as A5 gives the length of the text, and the initial text must fill it
          // exactly, since it is the storage the read writes into.
          ASSERT_EQ(texts[k].size(), std::stoul(kindTokens[k].substr(1))) << id;
          items.emplace_back(TextRef{texts[k].data(), texts[k].size()});
        }
      }
      const ReadStatus status =
          formats[r] == "*" ? freeRead(items, *src) : formatRead(formats[r], items, *src);
      // The first token is the expected status and the rest are the item values. After eof or err
      // the values are not compared, and the loop goes on to the next read.
      const std::vector<std::string> want = splitTokens(expected[r]);
      const std::string what = id + " " + formats[r] + " " + row[7] + " (" + row[10] + ")";
      if (want[0] == "eof") {
        EXPECT_EQ(status, ReadStatus::endOfFile) << what;
        continue;
      }
      if (want[0] == "err") {
        EXPECT_EQ(status, ReadStatus::error) << what;
        continue;
      }
      ASSERT_EQ(want[0], "ok") << id;
      EXPECT_EQ(status, ReadStatus::ok) << what;
      ASSERT_EQ(want.size(), kindTokens.size() + 1) << id;
      for (std::size_t k = 0; k < kindTokens.size(); ++k) {
        const std::string& w = want[k + 1];
        if (w[0] == 'r') {
          const float expect = floatFromHex(w.substr(2));
          // Zeros compare by value, so the sign of a zero does not matter; everything else must
          // match bit for bit.
          if (expect == 0.0f) {
            EXPECT_EQ(reals[k], 0.0f) << what << " item " << k;
          } else {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(reals[k]), std::bit_cast<std::uint32_t>(expect))
                << what << " item " << k << " got " << reals[k];
          }
        } else if (w[0] == 'i') {
          EXPECT_EQ(ints[k], std::stol(w.substr(2))) << what << " item " << k;
        } else {
          EXPECT_EQ(texts[k], textOf(w)) << what << " item " << k;
        }
      }
    }
  }
}

}  // namespace
}  // namespace trellis
