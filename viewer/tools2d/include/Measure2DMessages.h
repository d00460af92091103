// Window messages between the 2D view, its snap providers, the measurement
// sheet's pages and the markup view.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "viewcore/pangeom.h"

// Posted by a snap provider to its owner page: w = mouse flags of the click,
// l = the provider (owned by the view; read it, never free it).
#define WM_NYX_SNAP2D (WM_USER + 1269)  // 2293
// Sent to the view: w = record kind, l = the record (copied by the receiver).
#define WM_NYX_ADDMEASUREMARKUP (WM_USER + 1270)  // 2294
// Posted to the view when measuring ends: w 1 the sheet, 2 the distance page.
#define WM_NYX_END2DMEASURE 2095

// The distance record of WM_NYX_ADDMEASUREMARKUP with w 4 (96 bytes).
#pragma pack(push, 1)
struct PAN_MeasureDistanceRecord {
  double p1[3];       // 0: first point, world coordinates
  double p2[3];       // 24
  int32_t snapped1;   // 48: 1 when the point came from a snap hit
  int32_t snapped2;   // 52
  double deltaX;      // 56: in the page's unit, calibrated
  double deltaY;      // 64
  double zero;        // 72
  double distance;    // 80
  uint16_t unit;      // 88
  uint8_t unused[6];  // 90
};
#pragma pack(pop)
static_assert(sizeof(PAN_MeasureDistanceRecord) == 96);
static_assert(offsetof(PAN_MeasureDistanceRecord, snapped1) == 48);
static_assert(offsetof(PAN_MeasureDistanceRecord, distance) == 80);
static_assert(offsetof(PAN_MeasureDistanceRecord, unit) == 88);

// The arc record of WM_NYX_ADDMEASUREMARKUP with w 1 (200 bytes, fields at
// their natural alignment): an arc or circle measured on a page, to become
// a radius or diameter dimension.
struct PAN_MeasureArcRecord {
  double start[3];      // 0: the arc's first point
  double picked[3];     // 24: the picked point (the second of three points)
  double end[3];        // 48: the arc's last point
  double centre[3];     // 72
  double axis[3];       // 96: major semi-axis vector (the first point for a three-point arc)
  double normal[3];     // 120
  double ratio;         // 144: minor to major radius
  double startAngle;    // 152: radians
  double endAngle;      // 160
  int32_t entity;       // 168: 1 for an arc of the drawing, 0 for three points
  double lengthFactor;  // 176: shown length over measured length
  uint16_t unit;        // 184
  int32_t dimension;    // 188: 0 radius, 1 diameter, 2 none
  double area;          // 192
};
static_assert(sizeof(PAN_MeasureArcRecord) == 200);
static_assert(offsetof(PAN_MeasureArcRecord, ratio) == 144);
static_assert(offsetof(PAN_MeasureArcRecord, entity) == 168);
static_assert(offsetof(PAN_MeasureArcRecord, lengthFactor) == 176);
static_assert(offsetof(PAN_MeasureArcRecord, unit) == 184);
static_assert(offsetof(PAN_MeasureArcRecord, dimension) == 188);
static_assert(offsetof(PAN_MeasureArcRecord, area) == 192);
// The area record of WM_NYX_ADDMEASUREMARKUP with w 6 (an outline), also
// the path record with w 5 (the points of a cumulative distance, the value
// its length): one snapped flag per point (kept in the process: the
// receiver copies it).
struct PAN_MeasureAreaRecord {
  std::vector<CPanPoint> points;  // world coordinates
  std::vector<bool> snapped;
  double area = 0;                // in the unit below
  uint16_t unit = 0;
};

// The angle record of WM_NYX_ADDMEASUREMARKUP with w 2 (152 bytes, fields at
// their natural alignment).
struct PAN_MeasureAngleRecord {
  int32_t kind;      // 0: 100 by three points, 101 between two lines
  double first[3];   // 8: a point of the first arm (or the arc start)
  double vertex[3];  // 32
  double second[3];  // 56: a point of the second arm (or the arc end)
  double centre[3];  // 80
  double normal[3];  // 104
  double spare;      // 128
  double angle;      // 136: in the unit below
  uint16_t unit;     // 144: 1 degrees, 0 radians
};
static_assert(sizeof(PAN_MeasureAngleRecord) == 152);
static_assert(offsetof(PAN_MeasureAngleRecord, first) == 8);
static_assert(offsetof(PAN_MeasureAngleRecord, angle) == 136);
static_assert(offsetof(PAN_MeasureAngleRecord, unit) == 144);

// Kinds of the records (w of WM_NYX_ADDMEASUREMARKUP).
enum : int { PAN_MEASURE_RECORD_ARC = 1, PAN_MEASURE_RECORD_ANGLE = 2, PAN_MEASURE_RECORD_DISTANCE = 4,
             PAN_MEASURE_RECORD_PATH = 5, PAN_MEASURE_RECORD_AREA = 6 };
