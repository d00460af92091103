// Target kind of PAN_CTLM_GETATTRIBUTE for the values a model's document gave
// its nodes (beside the kinds of ctlbase/panattrib.h).
#pragma once

// w 9: a node of the model tree, the value the document gave it before
// anything the viewer set (empty where the document gives none; every node
// of a document is shown).
#define PAN_ATTRIB_TARGET_FILEVALUE 9
