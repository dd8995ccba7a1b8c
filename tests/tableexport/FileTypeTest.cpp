// The file's type from the typed name and the chosen filter.
#include <gtest/gtest.h>

#include "tableexport/FileType.h"

namespace {
struct Case {
  const char* name;
  const char* typed;
  std::size_t chosen;  // 0 CSV, 1 TSV
  const char* expectedName;
  std::size_t expectedType;
};

const Case kCases[] = {
    {"csv_suffix_wins_over_tsv_filter", "/tmp/a.csv", 1, "/tmp/a.csv", 0},
    {"tsv_suffix_wins_over_csv_filter", "/tmp/a.tsv", 0, "/tmp/a.tsv", 1},
    {"txt_is_tsv", "/tmp/a.txt", 0, "/tmp/a.txt", 1},
    {"suffix_case_is_ignored", "/tmp/A.CsV", 1, "/tmp/A.CsV", 0},
    {"upper_txt", "/tmp/notes.TXT", 0, "/tmp/notes.TXT", 1},
    {"no_suffix_takes_csv_filter", "/tmp/таблица", 0, "/tmp/таблица.csv", 0},
    {"no_suffix_takes_tsv_filter_first_suffix", "/tmp/t", 1, "/tmp/t.tsv", 1},
    {"unknown_suffix_gets_filters_appended", "/tmp/data.dat", 0, "/tmp/data.dat.csv", 0},
    {"suffix_of_a_folder_does_not_count", "/tmp/x.csv/plain", 1, "/tmp/x.csv/plain.tsv", 1},
    {"suffix_without_dot_does_not_count", "/tmp/mycsv", 0, "/tmp/mycsv.csv", 0},
    {"relative_name", "t.tsv", 0, "t.tsv", 1},
};

class FileTypeTest : public testing::TestWithParam<Case> {};

TEST_P(FileTypeTest, PicksTypeAndName) {
  const Case& c = GetParam();
  const tableexport::ChosenFile chosen = tableexport::chooseFileType(c.typed, tableexport::tableFileTypes(), c.chosen);
  EXPECT_EQ(chosen.name, c.expectedName);
  EXPECT_EQ(chosen.type, c.expectedType);
  EXPECT_EQ(chosen.suffixAdded, std::string(c.typed) != c.expectedName);
}

INSTANTIATE_TEST_SUITE_P(Names, FileTypeTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
}  // namespace
