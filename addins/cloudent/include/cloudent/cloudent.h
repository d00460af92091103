// The cloud entity plug-in: its private data, the exports the markup library
// calls and the geometry, hit-test and creation routines behind them.
#pragma once

#include <cstdint>
#include <vector>

#include <notelib.h>
#include <notelib/mrkplugin.h>

namespace cloudent {

// The private data of one cloud (56 bytes, an MrkAlloc block in the entity's
// private slot).
struct CloudEntityData {
  tagPAN_Point firstPoint;
  tagPAN_Point secondPoint;
  int32_t creationState;  // 0 new, 1 first point placed, 2 complete
  int32_t rectangular;    // 1 scalloped rectangle, 0 the older six-arc ring
};
static_assert(sizeof(CloudEntityData) == 56);

// Bytes of the stored form: flags word, then both points (little-endian).
constexpr int kStoredSize = 52;
// Most scallops along one side: a needle-thin cloud would otherwise cut its
// long sides into trillions of pieces.
constexpr int kMaxScallopsPerSide = 500;

// One arc of the outline: the axis-aligned ellipse about centre with x radius
// |axis1 - centre| and y radius |axis2 - centre|, from start to end radians in
// the direction of increasing angle.
struct CloudArc {
  tagPAN_Point centre, axis1, axis2;
  double start, end;
};

// Angle of the vector in [0, 2 pi); (0, 0) gives pi / 2.
double VectorAngle(double x, double y);
// The scallop size: short / k for k in 3..5 with the largest fmod remainder
// of long, the smallest k on a tie.
double ChooseCloudStep(double shortSide, double longSide);
// p moved distance d toward q.
tagPAN_Point PointTowards(const tagPAN_Point& p, const tagPAN_Point& q, double d);
// Points dividing p1..p2 into pieces of step (a short rest merged into the last
// piece); the count, and the points when out is given (room for the count).
int DivideSegment(const tagPAN_Point& p1, const tagPAN_Point& p2, double step, tagPAN_Point* out);
std::vector<tagPAN_Point> DivideSegment(const tagPAN_Point& p1, const tagPAN_Point& p2, double step);

// The outline of a rectangular cloud: its arcs, top side first, then left,
// bottom and right. Empty for a cloud thinner than 1e-12 in x or y.
struct RectCloudOutline {
  tagPAN_Point topLeft, bottomRight;
  std::vector<CloudArc> arcs;
  size_t sideEnd[4] = {0, 0, 0, 0};  // end of the top, left, bottom and right arcs
};
bool IsDegenerate(const CloudEntityData& data);
RectCloudOutline BuildRectCloud(const CloudEntityData& data);
// The six arcs of the older form.
std::vector<CloudArc> BuildRingCloud(const CloudEntityData& data);

// Draws (context given; result 0) or tests against a box (result 1 on a hit)
// a rectangular cloud; with neither, 0.
int RectCloudProcess(MRK_DrawContext* context, MRK_CtlEntity* entity, const tagPAN_Point* box);
// Whether the box touches the region between the arc and its chord, in device
// pixels of the control window; first and last get the arc's first and last
// sampled device points when given.
int ArcRegionHitTest(HWND control, const tagPAN_Point* box, const tagPAN_Point* centre, const tagPAN_Point* axis1,
                     const tagPAN_Point* axis2, double start, double end, POINT* first, POINT* last);
// Squares the point against the reference: the shorter offset takes the
// length of the longer one.
void ConstrainToSquare(tagPAN_Point* point, const tagPAN_Point& reference);

}  // namespace cloudent

// The plug-in's exports, as the markup library looks them up.
MRK_PLUGIN_EXPORT void WhoIAm(MRK_EntityKindInfo* info);
MRK_PLUGIN_EXPORT void InitEntity(MRK_CtlEntity* entity);
MRK_PLUGIN_EXPORT void ReleaseEntity(MRK_CtlEntity* entity);
MRK_PLUGIN_EXPORT int Translate(const tagPAN_Point* delta, MRK_CtlEntity* entity);
MRK_PLUGIN_EXPORT int WriteEntity(MRK_CtlEntity* entity, int sizeOnly);
MRK_PLUGIN_EXPORT int ReadEntity(MRK_CtlEntity* entity);
MRK_PLUGIN_EXPORT int DoEdit(void* edit1, void* edit2, MRK_CtlEntity* entity);
MRK_PLUGIN_EXPORT void DoCopy(MRK_CtlEntity* entity);
MRK_PLUGIN_EXPORT void Draw(MRK_DrawContext* context, MRK_CtlEntity* entity);
MRK_PLUGIN_EXPORT int SelectionTest(const tagPAN_Point* box, MRK_CtlEntity* entity);
MRK_PLUGIN_EXPORT int GetControlPoints(void*, void*, void*);
MRK_PLUGIN_EXPORT int BoundingBox(MRK_CtlEntity* entity);
MRK_PLUGIN_EXPORT int MouseProc(int code, int word, tagPAN_Point* point, MRK_CtlEntity* entity);
