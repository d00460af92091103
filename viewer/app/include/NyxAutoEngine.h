// The automation object "Sorvano.Application": its methods queue script
// commands on the running program, and a property query reads a few values.
#pragma once

#include <objbase.h>

// The class id of the automation object.
extern "C" const CLSID CLSID_NyxAutoEngine;
#define NYX_AUTOMATION_PROGID "Sorvano.Application"

// Dispatch ids.
enum { DISPID_NYX_TRANSMITCOMMAND = 1, DISPID_NYX_EXECUTE = 2, DISPID_NYX_QUIKFILEVIEW = 3, DISPID_NYX_GETPROPERTY = 4 };

// Registers the class object with the running objects (one object serves all
// clients); false when that fails. Revoked again by NyxRevokeAutomation.
bool NyxRegisterAutomation();
void NyxRevokeAutomation();
// Writes the class and its ProgID to the registry.
bool NyxUpdateAutomationRegistry();
