// The name of a page's default layer set, the one a document defines for
// every page and a page reports when no other set was made active.
#pragma once

#ifndef ECAD_LAYERSET_DEFAULT
#define ECAD_LAYERSET_DEFAULT "Default"
#endif
