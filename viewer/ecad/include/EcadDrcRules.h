// The 19 design rules of the check: identifiers, descriptions, profile keys,
// value kinds and groups, and the header of the text report built from the
// ticked rules.
#pragma once

#include <string>
#include <vector>

enum EDrcValueKind { DRC_VALUE_LENGTH, DRC_VALUE_INTEGER, DRC_VALUE_ANGLE, DRC_VALUE_NONE };
enum EDrcGroup { DRC_GROUP_CLEARANCE, DRC_GROUP_GEOMETRY, DRC_GROUP_ATTRIBUTE, DRC_GROUP_EMPTYNETS, DRC_GROUP_UNROUTED };

struct DrcRule {
  int id;                    // 1 to 19
  const char* descriptionKey;
  const char* description;   // English
  const char* checkKey;      // profile section "ECAD"
  const char* valueKey;      // null for a switch
  EDrcValueKind valueKind;
  EDrcGroup group;
};

inline constexpr int DRC_RULE_COUNT = 19;
inline constexpr int DRC_DESCRIPTION_STRING_BASE = 63000;  // string-table entry of rule 1
extern const DrcRule g_drcRules[DRC_RULE_COUNT];
inline constexpr char ECAD_DRC_EDIT_MAXVIOLATION[] = "ECAD_DRC_EDIT_MAXVIOLATION";

// One rule as the check dialog holds it: ticked or not, and its value in the
// display unit (lengths), degrees (the angle) or a count.
struct DrcRuleSetting {
  int id = 0;
  bool ticked = false;
  double value = 0;
};

// The texts of the dialog that the header repeats.
struct DrcReportHeaderTexts {
  std::string ruleGroup;         // the rule group box
  std::string violationLabel;    // the violation-limit label
  std::string unitsLabel;        // the units label
  std::string unitText;          // the unit shown in the units list
};

// The header of the text report: title, settings, every ticked rule in rule
// order with its value, the limit, the unit and the number found.
std::string ComposeDrcReportHeader(const std::vector<DrcRuleSetting>& rules, const DrcReportHeaderTexts& texts,
                                   int violationLimit, int found);

// A real number without trailing zeros ("0.5", "4", "12.25").
std::string DrcRealText(double value);
