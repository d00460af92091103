// Measurements that become markup entities: the tool sub-kinds of the
// measurement markups, the vertex record, and the texts and angles written
// into the measurement plug-ins' data.
#pragma once

#include <Measure2DMessages.h>
#include <PickKindSnaps3D.h>
#include <ctlbase/panrecords.h>

#include <cstdint>
#include <string>

// The view's tool sub-kind while a measurement markup or a 3D leader is placed.
enum MeasureMarkupKind : int {
  MMK_NONE = 0,
  MMK_DISTANCE3D = 9,
  MMK_ANGLE = 10,
  MMK_ARC = 11,
  MMK_LEADER_TEXT = 12,
  MMK_LEADER_NOTE = 13,
  MMK_VERTEX = 14,
  MMK_DISTANCE = 15,
  MMK_CUMULATIVE = 16,
  MMK_AREA = 17,
};

// Record kinds of the measurement-markup message (its w).
enum : int { MRK_MEASURE_DISTANCE3D = 0, MRK_MEASURE_VERTEX = 3, MRK_MEASURE_CUMULATIVE = 5 };


// The view code of a measurement tool to its sub-kind; -1 for other codes.
int MeasureCodeToKind(int code);
// The tool's view code of a record kind 0..6; 0 for others.
int MeasureRecordToolCode(int recordKind);

// A measured value with digits decimals in fixed notation ("%.<digits>lf").
std::string FormatMeasureValue(double value, int digits);

// The text of an arc dimension: radius, diameter or length, "R = .. r = .."
// or "D = .. d = .." for an ellipse; empty for an unknown mode.
std::string ArcMeasureText(const PAN_MeasureArcRecord& arc, int digits);

// Start and end angle of an arc dimension as the plug-in keeps them: both in
// [0, 2π) with the end above the start; a whole turn (end - start a multiple
// of 2π) becomes 0 and 2π.
void NormaliseArcAngles(double& start, double& end);

// "Options" DECIMALDIGITS (6 by default).
int MeasureDecimalDigits();
