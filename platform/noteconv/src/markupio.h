// Markup files through a hidden markup control: entities in, entities out.
#pragma once

#include <notelib.h>

#include <memory>
#include <string>
#include <vector>

namespace noteconv {

// One entity read from a markup, with its texts copied out and its members.
struct Item {
  MRK_CtlEntity rec{};  // fixed fields only; pointers cleared
  std::vector<tagPAN_Point> points;
  std::string text;   // kind 3, leader, stamp
  std::string note;   // kind 9: plain text of its rich text
  std::string layer;  // layer name
  tagPAN_Rect box{};  // extents, for kinds only a plug-in can draw
  bool hasBox = false;
  std::string plugin;  // plug-in kinds: the plug-in's file name without extension, in lower case
  std::vector<Item> members;
};

// An entity to add: kind, points, text, colour and layer name.
struct NewEntity {
  int kind = 0;
  std::vector<tagPAN_Point> points;
  std::string text;
  COLORREF colour = RGB(255, 0, 0);
  double textSize = 0;  // points; 0 = the control's
  int fillType = 0;      // 2: transparent (a box with it is a highlight)
  std::string layer;
};

// Writes the entities as a new markup file at path (beside, then renamed).
bool WriteMarkup(const std::vector<NewEntity>& entities, const std::string& path, std::string& error);
// Reads every entity of the markup file at path.
bool ReadMarkup(const std::string& path, std::vector<Item>& items, std::vector<std::string>& layers,
                std::string& error);

}  // namespace noteconv
