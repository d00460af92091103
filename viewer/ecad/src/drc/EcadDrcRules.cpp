// The design-rule table and the header of the text report.
#include "EcadDrcRules.h"

#include <algorithm>
#include <cstring>

#include <baseio.h>
#include <uilang.h>

// Supplies the table of rules and composes the heading of the text report from it. A rule's id is
// its position plus one, and lookups here and in DrcOutcomeText index with id - 1, so rows must
// stay in id order without gaps. Rules of kind DRC_VALUE_NONE are plain switches and have no edit
// key. ComposeDrcReportHeader takes the ticked settings, finds their rows, translates the names
// and prints each value by its kind, using DrcRealText for real numbers.
const DrcRule g_drcRules[DRC_RULE_COUNT] = {
    {1, "IDS_DRC_MIN_CLEARANCE_PP", "Min. Clearance (Pad -> Pad)", "ECAD_DRC_CHECK_PP", "ECAD_DRC_EDIT_PP",
     DRC_VALUE_LENGTH, DRC_GROUP_CLEARANCE},
    {2, "IDS_DRC_MIN_CLEARANCE_PT", "Min. Clearance (Pad -> Trace)", "ECAD_DRC_CHECK_PT", "ECAD_DRC_EDIT_PT",
     DRC_VALUE_LENGTH, DRC_GROUP_CLEARANCE},
    {3, "IDS_DRC_MIN_CLEARANCE_TT", "Min. Clearance (Trace -> Trace)", "ECAD_DRC_CHECK_TT", "ECAD_DRC_EDIT_TT",
     DRC_VALUE_LENGTH, DRC_GROUP_CLEARANCE},
    {4, "IDS_DRC_MIN_CLEARANCE_CC", "Min. Clearance (Comp -> Comp)", "ECAD_DRC_CHECK_CC", "ECAD_DRC_EDIT_CC",
     DRC_VALUE_LENGTH, DRC_GROUP_CLEARANCE},
    {5, "IDS_DRC_MIN_ANN_RING", "Min. Annular Ring", "ECAD_DRC_CHECK_ANULARRING", "ECAD_DRC_EDIT_ANULARRING",
     DRC_VALUE_LENGTH, DRC_GROUP_GEOMETRY},
    {6, "IDS_DRC_MIN_PAD_DIA", "Min. Pad Diameter", "ECAD_DRC_CHECK_PADDIA", "ECAD_DRC_EDIT_PADDIA",
     DRC_VALUE_LENGTH, DRC_GROUP_GEOMETRY},
    {7, "IDS_DRC_MAX_VIA_COUNT", "Max. Via Count", "ECAD_DRC_CHECK_VIACOUNT", "ECAD_DRC_EDIT_VIACOUNT",
     DRC_VALUE_INTEGER, DRC_GROUP_ATTRIBUTE},
    {8, "IDS_DRC_ACCUTE_ANGLE", "Acute Angle (deg.)", "ECAD_DRC_CHECK_ACUTEANGLE", "ECAD_DRC_EDIT_ACUTEANGLE",
     DRC_VALUE_ANGLE, DRC_GROUP_GEOMETRY},
    {9, "IDS_DRC_MIN_DRILL_HSZ", "Min Dril hole Size", "ECAD_DRC_CHECK_MINDRILLSIZE", "ECAD_DRC_EDIT_MINDRILLSIZE",
     DRC_VALUE_LENGTH, DRC_GROUP_ATTRIBUTE},
    {10, "IDS_DRC_MAX_DRILL_HSZ", "Max Dril hole Size", "ECAD_DRC_CHECK_MAXDRILLSIZE", "ECAD_DRC_EDIT_MAXDRILLSIZE",
     DRC_VALUE_LENGTH, DRC_GROUP_ATTRIBUTE},
    {11, "IDS_DRC_MIN_ROUTE_WIDTH", "Min Route Width", "ECAD_DRC_CHECK_MINROUTEWIDTH", "ECAD_DRC_EDIT_MINROUTEWIDTH",
     DRC_VALUE_LENGTH, DRC_GROUP_GEOMETRY},
    {12, "IDS_DRC_MAX_ROUTE_WIDTH", "Max Route Width", "ECAD_DRC_CHECK_MAXROUTEWIDTH", "ECAD_DRC_EDIT_MAXROUTEWIDTH",
     DRC_VALUE_LENGTH, DRC_GROUP_GEOMETRY},
    {13, "IDS_DRC_MIN_ROUTE_LEN", "Min Route Length", "ECAD_DRC_CHECK_MINROUTELENGTH",
     "ECAD_DRC_EDIT_MINROUTELENGTH", DRC_VALUE_LENGTH, DRC_GROUP_GEOMETRY},
    {14, "IDS_DRC_MAX_ROUTE_LEN", "Max Route Length", "ECAD_DRC_CHECK_MAXROUTELENGTH",
     "ECAD_DRC_EDIT_MAXROUTELENGTH", DRC_VALUE_LENGTH, DRC_GROUP_GEOMETRY},
    {15, "IDS_DRC_EMPTY_NETS", "Empty nets", "ECAD_DRC_CHECK_EMPTYNETS", nullptr, DRC_VALUE_NONE,
     DRC_GROUP_EMPTYNETS},
    {16, "IDS_DRC_UNROUTE_TRACES", "Un-routed Traces", "ECAD_DRC_CHECK_UNROUTEDTRACES", nullptr, DRC_VALUE_NONE,
     DRC_GROUP_UNROUTED},
    {17, "IDS_DRC_SINGLE_CONN", "Single Connection", "ECAD_DRC_CHECK_SINGLECONN", nullptr, DRC_VALUE_NONE,
     DRC_GROUP_GEOMETRY},
    {18, "IDS_DRC_SHORT_CIRCUIT", "Short Circuit", "ECAD_DRC_CHECK_SHORTCIRCUIT", nullptr, DRC_VALUE_NONE,
     DRC_GROUP_CLEARANCE},
    {19, "IDS_DRC_UNCONN_PIN", "UnConnected Pin", "ECAD_DRC_CHECK_UNCONNECTEDPIN", nullptr, DRC_VALUE_NONE,
     DRC_GROUP_ATTRIBUTE},
};

std::string DrcRealText(double value) {
  char buf[64];
  PanSprintf(buf, "%f", value);
  std::string s = buf;
  // Zeros are stripped only behind a decimal point; without this test a text such as 100 would
  // shrink to 1.
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  // A tiny negative value such as -0.0000001 prints as -0.000000 and is stripped to -0, which is
  // shown as plain 0.
  return s == "-0" ? "0" : s;
}

namespace {

std::string Translated(const char* key, const char* english) {
  return std::string(LPCSTR(CTranslationUtils::sTranslate(key, english)));
}

// Gives null for an id outside the table, so a returned pointer has to be tested unless the id is
// known to be in range.
const DrcRule* RuleOf(int id) { return id >= 1 && id <= DRC_RULE_COUNT ? &g_drcRules[id - 1] : nullptr; }

}  // namespace

std::string ComposeDrcReportHeader(const std::vector<DrcRuleSetting>& rules, const DrcReportHeaderTexts& texts,
                                   int violationLimit, int found) {
  std::string s = Translated("IDS_DESRULESVIOLREPORT", "Design Rule Violation Report:");
  s += "\n\n\t\t\t\t" + Translated("IDS_VERDESIGNSETTINGS", "Verify Design Settings");
  s += "\n" + texts.ruleGroup;
  // The group text may already end in a colon; one is added only when it is missing.
  if (s.empty() || s.back() != ':') s += ":";

  // Ticked rules in rule order, whatever order the caller holds them in.
  std::vector<std::pair<const DrcRule*, double>> ticked;
  // Going by id rather than by the caller's list fixes the order and skips ids outside the table,
  // so RuleOf cannot give null below. The first ticked setting of an id wins and later duplicates
  // are ignored.
  for (int id = 1; id <= DRC_RULE_COUNT; ++id)
    for (const DrcRuleSetting& r : rules)
      if (r.id == id && r.ticked) {
        ticked.emplace_back(RuleOf(id), r.value);
        break;
      }
  std::vector<std::string> names;
  size_t width = 0;
  // All names are translated before a line is written, because the column width depends on the
  // longest of them.
  for (auto& [rule, value] : ticked) {
    names.push_back(Translated(rule->descriptionKey, rule->description));
    width = std::max(width, names.back().size());
  }
  for (size_t i = 0; i < ticked.size(); ++i) {
    std::string name = names[i];
    // Pads the name to the common width: next to "Max. Via Count" with 14 characters, "Empty nets"
    // with 10 gets 4 spaces.
    name.resize(std::max(width, name.size()), ' ');
    s += "\n\t" + name;
    const DrcRule* rule = ticked[i].first;
    // Integer rules drop any fraction, so a stored 12.0 prints as 12; lengths and angles go
    // through DrcRealText, and pure switches show the name alone.
    if (rule->valueKind == DRC_VALUE_INTEGER) s += "\t\t" + std::to_string(int(ticked[i].second));
    else if (rule->valueKind != DRC_VALUE_NONE) s += "\t\t" + DrcRealText(ticked[i].second);
  }
  // The limit and the count are printed as given; the caller must pass the count after the check
  // has ended for it to be the final one.
  s += "\n" + texts.violationLabel + " " + std::to_string(violationLimit);
  s += "\n" + texts.unitsLabel + " " + texts.unitText;
  s += "\n\n";
  s += "\nTotal Number Of Violation Found = " + std::to_string(found) + " \n\n" +
       "---------------------------------------------";
  return s;
}
