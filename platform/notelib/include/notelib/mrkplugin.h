// The exports an entity plug-in library ("rir_*") offers to the markup
// library, looked up by name once the library is loaded.
#pragma once

#include <notelib/mrkprotocol.h>

#define MRK_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

// Mouse events of MouseProc (its first argument). The plug-in answers 1
// while the creation goes on and -1 once the entity is complete; 0 answers
// the query event.
#define MRK_MOUSE_DOWN 0
#define MRK_MOUSE_UP 1
#define MRK_MOUSE_QUERY 4
#define MRK_MOUSE_MOVE 5
#define MRK_MOUSE_DONE (-1)

typedef void (*MRK_WhoIAmProc)(MRK_EntityKindInfo* info);
typedef void (*MRK_InitEntityProc)(MRK_CtlEntity* entity);
typedef void (*MRK_ReleaseEntityProc)(MRK_CtlEntity* entity);
typedef int (*MRK_TranslateProc)(const tagPAN_Point* delta, MRK_CtlEntity* entity);
typedef int (*MRK_WriteEntityProc)(MRK_CtlEntity* entity, int sizeOnly);
typedef int (*MRK_ReadEntityProc)(MRK_CtlEntity* entity);
typedef int (*MRK_DoEditProc)(void* edit1, void* edit2, MRK_CtlEntity* entity);
typedef void (*MRK_DoCopyProc)(MRK_CtlEntity* entity);
typedef void (*MRK_DrawProc)(MRK_DrawContext* context, MRK_CtlEntity* entity);
typedef int (*MRK_SelectionTestProc)(const tagPAN_Point* box, MRK_CtlEntity* entity);
typedef int (*MRK_GetControlPointsProc)(void*, void*, void*);
// Leaves a 48-byte box (two points) in the private slot; the library puts the
// private data back afterwards.
typedef int (*MRK_BoundingBoxProc)(MRK_CtlEntity* entity);
typedef int (*MRK_MouseProcProc)(int event, int word, tagPAN_Point* point, MRK_CtlEntity* entity);
