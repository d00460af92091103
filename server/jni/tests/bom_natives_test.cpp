// The bill-of-materials natives on a two-page schematic: the rows equal the
// CSV file the bill-of-materials dialog exports for the same columns, the
// attribute list is the dialog's, and a whole-design walk leaves the control
// on the page it started from.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EcadBom.h"
#include "EcadLogic.h"
#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "fixture.h"
#include "jvm.h"
#include "quor/CStringConverter.h"
#include "quor/DOLVContext.h"
#include "quor/JNIFrame.h"

// Calls the bill-of-materials natives directly as C++ functions and compares their results with
// what CEcadBom and CollectEcadBomCandidates give for the same window. The fixture creates a
// control and opens the schematic before each test, keeps its handle for the test to use, and
// destroys the control afterwards. Bom unpacks the nested Java arrays into Row values, and
// DialogCsv produces the reference table by writing a CSV file and reading it back.
#define NATIVE(name) Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quortest;

namespace {

// One row as the native returns it, a pair of string arrays: the values in the order of the
// requested columns, then the designators of the parts gathered in that row.
struct Row {
  std::vector<std::string> values, refdes;
};

class BomNativesTest : public JavaFrameTest {
 protected:
  void SetUp() override {
    JavaFrameTest::SetUp();
    StartServer();
    std::string profile = WriteProfile("bom.ini", "[Options]\nResolveResources=0\n");
    handle = NATIVE(createDolvControl)(env, nullptr, env->NewStringUTF(profile.c_str()));
    // A fatal failure in SetUp skips the test body but not TearDown, so the destroy call there can
    // receive handle 0.
    ASSERT_NE(handle, 0);
    NATIVE(fileOpen)(env, nullptr, handle, env->NewStringUTF(QUOR_EXAMPLES "/amp_schematic.json"), nullptr, 0, nullptr,
                     JNI_TRUE);
    ASSERT_FALSE(env->ExceptionCheck());
  }
  void TearDown() override {
    // JNI permits few calls while an exception is pending, so one left by a failed test is cleared
    // before the control is destroyed.
    env->ExceptionClear();
    NATIVE(destroyDolvControl)(env, nullptr, handle);
    JavaFrameTest::TearDown();
  }
  // Find is dereferenced unchecked, so this is for use between SetUp and TearDown, while the
  // handle is registered.
  HWND Window() { return quor::ContextRegistry::Find(handle)->GetWnd(); }
  std::string Text(jobject s) { return CStringConverter::ToMultibyte(env, static_cast<jstring>(s), 0); }
  std::vector<std::string> Texts(jobject array) {
    std::vector<std::string> out;
    auto a = static_cast<jobjectArray>(array);
    // The null test comes before GetArrayLength, which must not get a null array; a missing array
    // reads as an empty list.
    for (jsize i = 0; a && i < env->GetArrayLength(a); ++i) out.push_back(Text(env->GetObjectArrayElement(a, i)));
    return out;
  }
  std::vector<Row> Bom(const std::vector<std::string>& columns, bool whole) {
    jobjectArray names = env->NewObjectArray(jsize(columns.size()), env->FindClass("java/lang/String"), nullptr);
    for (size_t i = 0; i < columns.size(); ++i) env->SetObjectArrayElement(names, jsize(i), env->NewStringUTF(columns[i].c_str()));
    jobjectArray rows = Checked(NATIVE(fileGetBom)(env, nullptr, handle, names, whole ? JNI_TRUE : JNI_FALSE));
    std::vector<Row> out;
    for (jsize i = 0; rows && i < env->GetArrayLength(rows); ++i) {
      auto pair = static_cast<jobjectArray>(env->GetObjectArrayElement(rows, i));
      // A null pair is left out, so the result gets shorter and the comparison with the number of
      // CSV lines fails.
      if (!pair) continue;
      out.push_back({Texts(env->GetObjectArrayElement(pair, 0)), Texts(env->GetObjectArrayElement(pair, 1))});
    }
    return out;
  }
  // The dialog's export: the bill of materials of the columns written as CSV.
  std::vector<std::vector<std::string>> DialogCsv(const std::vector<std::string>& columns, bool whole) {
    CEcadLogic access(Window());
    CEcadBom bom;
    for (const std::string& c : columns) bom.AddColumn(c);
    EXPECT_TRUE(bom.Build(&access, whole, nullptr));
    EXPECT_TRUE(bom.WriteCsv("bom.csv"));
    std::ifstream in("bom.csv");
    std::vector<std::vector<std::string>> lines;
    for (std::string line; std::getline(in, line);) {
      // getline removes the line feed only; a carriage return left behind would stick to the last
      // cell.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::vector<std::string> cells;
      std::stringstream cellsIn(line);
      // Splits at every comma and knows no quoting, so this suits columns whose values hold no
      // commas. An empty cell after the last comma is lost: "a,b," gives two cells.
      for (std::string cell; std::getline(cellsIn, cell, ',');) cells.push_back(cell);
      lines.push_back(cells);
    }
    return lines;
  }
  jlong handle = 0;
};

}  // namespace

TEST_F(BomNativesTest, RowsEqualTheDialogsCsvExport) {
  const std::vector<std::string> columns = {"VALUE", "PACKAGE"};
  for (bool whole : {false, true}) {
    // The expected counts rest on starting from page 1, so this is checked again before the
    // whole-design pass.
    ASSERT_EQ(NATIVE(fileGetPage)(env, nullptr, handle), 1);
    const std::vector<Row> rows = Bom(columns, whole);
    EXPECT_EQ(NATIVE(fileGetPage)(env, nullptr, handle), 1) << "back on the page it started from";
    const auto csv = DialogCsv(columns, whole);
    ASSERT_EQ(csv.size(), rows.size() + 1) << "a header line and a line per row";
    EXPECT_EQ(csv[0], (std::vector<std::string>{"Count", "VALUE", "PACKAGE", "RefDes"}));
    size_t designators = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
      const auto& line = csv[i + 1];
      ASSERT_EQ(line.size(), 4u);
      EXPECT_EQ(line[0], std::to_string(rows[i].refdes.size()));
      // The half-open range from 1 to 3 picks VALUE and PACKAGE, between the count in front and
      // the designators behind.
      EXPECT_EQ(std::vector<std::string>(line.begin() + 1, line.begin() + 3), rows[i].values);
      std::string joined;
      // The export puts a space after each designator, the last one included, so two parts read
      // "R1 R2 ".
      for (const auto& r : rows[i].refdes) joined += r + " ";
      EXPECT_EQ(line[3], joined);
      designators += rows[i].refdes.size();
    }
    EXPECT_EQ(designators, whole ? 5u : 3u) << "the first page's parts, or both pages'";
  }
  EXPECT_EQ(NATIVE(fileGetBom)(env, nullptr, handle, nullptr, JNI_TRUE), nullptr);
  // Handle 0 belongs to no context. The native returns null and also leaves a Java exception
  // pending, which the test expects and then clears.
  EXPECT_EQ(NATIVE(fileGetBom)(env, nullptr, 0, nullptr, JNI_TRUE), nullptr);
  EXPECT_TRUE(env->ExceptionCheck()) << "no context is reported";
  env->ExceptionClear();
}

TEST_F(BomNativesTest, AttributesAreTheDialogsCandidatesWithTheirFlag) {
  CEcadLogic access(Window());
  std::vector<BomAttributeCandidate> expected;
  // The true here has to match the JNI_TRUE passed to the native below, or the two lists would
  // cover different pages.
  ASSERT_TRUE(CollectEcadBomCandidates(&access, expected, true, nullptr));
  ASSERT_FALSE(expected.empty());
  auto entries = static_cast<jobjectArray>(Checked(NATIVE(fileGetBomAttributes)(env, nullptr, handle, JNI_TRUE)));
  ASSERT_NE(entries, nullptr);
  ASSERT_EQ(size_t(env->GetArrayLength(entries)), expected.size());
  jclass integer = env->FindClass("java/lang/Integer");
  jmethodID intValue = env->GetMethodID(integer, "intValue", "()I");
  for (size_t i = 0; i < expected.size(); ++i) {
    auto pair = static_cast<jobjectArray>(env->GetObjectArrayElement(entries, jsize(i)));
    EXPECT_EQ(Text(env->GetObjectArrayElement(pair, 0)), expected[i].name);
    jobject flag = env->GetObjectArrayElement(pair, 1);
    // The flag arrives boxed. Its class is checked first because calling intValue on an object of
    // another class is undefined in JNI.
    ASSERT_TRUE(env->IsInstanceOf(flag, integer));
    EXPECT_EQ(Checked(env->CallIntMethod(flag, intValue)), expected[i].bom ? 1 : 0) << expected[i].name;
  }
  EXPECT_EQ(NATIVE(fileGetPage)(env, nullptr, handle), 1);
}
