// The engine-control library: loads the engine, creates engine windows and
// reports the engine's errors. An engine window answers the PAN_CTLM_
// messages with the records of ctlbase/panrecords.h, tells its owner what
// happens through the notify callback and lets it break long work through the
// event callback.
#pragma once

#include "ctlbase/panmsgs.h"
#include "ctlbase/panrecords.h"

// Notify callback: (engine window, PAN_CTLN_ code, w, l) -> the owner's answer.
typedef LRESULT(CALLBACK* PAN_NOTIFYPROC)(HWND, UINT, WPARAM, LPARAM);
// Event callback, called during long work (loading, rendering); an answer of 1
// stops the work (PAN_ERR_INTERRUPTED).
typedef int(CALLBACK* PAN_EVENTPROC)(HWND);

// Rectangle of PAN_CreateControl: position and size in the parent's client
// coordinates.
struct PAN_CtlRect {
  LONG x, y, cx, cy;
};

extern "C" {
// Loads the engine for the process. The profile names the INI file whose
// [Engine] section the engine reads; the code identifies the caller and must
// not be empty. Loading twice counts; each load needs a free.
BOOL PAN_LoadControls(const char* profileName, const char* code);
BOOL PAN_FreeControls(void);
// Creates an engine window (a child of parent when parent is not null).
// Returns null and sets the error code on failure.
HWND PAN_CreateControl(HWND parent, UINT id, const PAN_CtlRect* rect, PAN_EVENTPROC eventProc,
                       PAN_NOTIFYPROC notifyProc);
// The error code of the last engine request (0 = none), and its reset.
int PAN_GetCtlErrorCode(void);
void PAN_ClearCtlErrorCode(void);
// Why the last open request of the engine window failed, in a few words for
// the user ("file not found", "page 1 needs a size"); empty after an open
// that succeeded. Copies it into buffer (cut to size - 1 characters) and
// returns its whole length; 0 for an unknown window.
int PAN_GetCtlErrorText(HWND control, char* buffer, int size);
// The error code (PAN_ERR_*) of the last open request of the engine window:
// PAN_ERR_INTERRUPTED when the event callback stopped it, 0 when it opened.
int PAN_GetCtlOpenError(HWND control);
// What the reader of the window's document said it left out of the file or
// changed (entities that name what the file lacks, parts of a file cut
// short, faces meshed coarser to mesh in time), one sentence a line; empty
// when it said nothing. Copies it as PAN_GetCtlErrorText does.
int PAN_GetCtlLoadNotes(HWND control, char* buffer, int size);
}

// A document read from its file away from the thread that owns the engine
// windows, so that reading a large file holds up no other window.
typedef struct PAN_ReadFileRec* PAN_HREADFILE;
extern "C" {
// Reads the file of the open request for the engine window as
// PAN_CTLM_SETFILEEX would, on the calling thread (any thread): the
// document, the window's password checked for one that has a password
// (asked of the window), its missing resources resolved through the
// request's resolver on this thread. A file that cannot be read gives a
// handle that carries the reason. Null only for a null request or window.
// PAN_CTLM_SETREADFILE gives it to the window.
PAN_HREADFILE PAN_ReadFile(HWND control, const zeph::PAN_CtlSetFile* request);
void PAN_FreeReadFile(PAN_HREADFILE file);
}

// What an engine window shows, taken on its own thread (PAN_CTLM_TAKESNAPSHOT)
// and written out on any thread, so that streaming a large document or page
// holds up no other window.
typedef struct PAN_SnapshotRec* PAN_HSNAPSHOT;
struct IPanMetafileSink;
struct PAN_CtlBand;
extern "C" {
// Writes the display data of the document taken as PAN_CTLM_SAVEMETAFILE
// writes the window's: the error code (PAN_ERR_*), 0 when it was written.
int PAN_SaveSnapshotMetafile(PAN_HSNAPSHOT snapshot, IPanMetafileSink* sink);
// Writes a band of the page taken as PAN_CTLM_GETMETAFILEBAND writes the
// window's: the error code, 0 when it was written. Only the bands taken
// are there (PAN_ERR_BADPARAM for the others).
int PAN_GetSnapshotBand(PAN_HSNAPSHOT snapshot, PAN_CtlBand* band);
void PAN_FreeSnapshot(PAN_HSNAPSHOT snapshot);
}

// Window class of engine windows.
#define PAN_CTLCLASS "PanCtlWindow"
