// Command ids and message-map entries of the main view's section-plane, PMI
// and 3D tool commands.
#pragma once

// Routes the section, PMI, measurement and other 3D tool commands to CNyxView. The section and PMI
// commands are written out as plain entry pairs, while later ones go through two helper macros
// that produce the same kind of pair. The helpers are expanded only when the big entry macro is
// used, so they must still be defined at the message map. The ids share one number space with the
// navigation header and fill gaps in it, for example 41024 and 41025 after its 41023, so check
// both headers before taking a new number.
#define ID_VIEW3D_SECTION 41025
#define ID_VIEW3D_CLEARSECTION 41037
#define ID_VIEW3D_INVERTSECTION 41038
// One id covers both directions. An ON_COMMAND handler receives no argument, so the command itself
// does not say whether to enable or disable.
#define ID_VIEW3D_EN_DISABLE 41042
#define ID_VIEW3D_SHOWBOTH 41043
#define ID_VIEW3D_EDGESONLY 41044
#define ID_VIEW3D_SECTIONEXPORT 41052
#define ID_VIEW3D_PMI_FILTER 41152
// Has its own command handler but shares OnUpdateView3DPmiAlign with ID_VIEW3D_PMI_ALIGNTO, so a
// change to that update handler affects both items.
#define ID_VIEW3D_PMI_GOTO 41153
#define ID_VIEW3D_PMI_ALIGNTO 41154
#define ID_VIEW3D_FOLLOWHYPERLINK 41319
#define ID_VIEW3D_PMI_ACTIVATE 41312
// The four ids that go through NYXVIEW_3DMEASURE_ENTRY are 41174, 41034, 41039 and 41040. They are
// not consecutive, so each is mapped as a range of one. A single range from 41034 to 41174 would
// also take in other commands, such as ID_VIEW3D_CLEARSECTION at 41037.
#define ID_3DMEASURE_DISTANCEDLG 41174
#define ID_3DMEASURE_VERTEXCOORD 41034
#define ID_3DMEASURE_EDGELENGTH 41039
#define ID_3DMEASURE_FACESURFACE 41040
// Despite its prefix this is not one of the ids passed to On3DMeasure. It has its own pair,
// On3DMassProps and OnUpdate3DMassProps.
#define ID_3DMEASURE_MASSPROPS 41027
#define ID_VIEW_COORD_SYSTEM 41143
// Goes to On3DReCenter, while ID_VIEW3D_RECENTER of the navigation header goes to
// OnView3DRecenter. The two handler names are easy to mix up.
#define ID_VIEW3D_RECENTERDLG 41142
#define ID_VIEW3D_EXPLODE 41024
#define ID_VIEW3D_TRANSPARENCY 41064
#define ID_VIEW3D_LIGHT 41012
// Handled by On3DViewTools, so searching for a handler named after the id finds nothing. The
// manipulator command below is separate and goes to On3DManipulate.
#define ID_VIEW3D_TRANSFORM 41056
#define ID_VIEW3D_MANIPULATORTRANSFORM 41146
#define ID_VIEW3D_PARTALIGN 41144
// The model check and heal bar.
#define ID_VIEW3D_HEAL 41160
#define ID_VIEW_CLEARANCE 41145
#define ID_3DVIEW_BOM 41151
#define ID_3DVIEW_3DSEARCH 41173
#define ID_VIEW3D_MIDEDGE 41159
#define ID_VIEW3D_ARCCENTER 41162
// Mapped with ON_COMMAND, which matches notification code 0 only. A combo box's own notifications,
// such as CBN_SELCHANGE with code 1, do not reach OnActiveUcsCombo through this entry.
#define ID_EDIT_ACTIVEUCS_COMBO 36506
#define ID_VIEW3D_IMPORTMODEL 41062
// Separate from ID_FILE_COMPARE (32021), which the file commands send to OnFileCompare; this one
// goes to OnFile3DCompare.
#define ID_FILE_3D_COMPARE 41075
#define ID_FILE_3D_EXPORT 41071
// The ancestor menu: level = id - first.
#define ID_VIEW3D_ANCESTOR_FIRST 32409
// Last id of the range, itself included, which gives 25 entries with levels 0 to 24; id 32412, for
// example, is level 3. The next number, 32434, is ID_ENTER_MARKUP_VIEW, so the range cannot be
// extended upwards. A menu builder must stop at this id.
#define ID_VIEW3D_ANCESTOR_LAST 32433

// Makes the command and update entries for one id. Pass bare member names, since the macro adds
// &CNyxView:: itself. The command handler takes no arguments and the update handler takes a CCmdUI
// pointer. A handler that needs the id has to use a range entry instead, as the measurement macro
// does.
#define NYXVIEW_3DTOOL_ENTRY(id, command, update) \
  ON_COMMAND(id, &CNyxView::command)              \
  ON_UPDATE_COMMAND_UI(id, &CNyxView::update)
// The four measurement commands share one handler that takes the id.
#define NYXVIEW_3DMEASURE_ENTRY(id)                       \
  ON_COMMAND_RANGE(id, id, &CNyxView::On3DMeasure)        \
  ON_UPDATE_COMMAND_UI(id, &CNyxView::OnUpdate3DMeasure)

// Placed inside BEGIN_MESSAGE_MAP(CNyxView, ...).
#define NYXVIEW_3DSECTION_MESSAGE_ENTRIES                                                              \
  ON_COMMAND(ID_VIEW3D_SECTION, &CNyxView::OnView3DSection)                                            \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_SECTION, &CNyxView::OnUpdateView3DSection)                            \
  ON_COMMAND(ID_VIEW3D_CLEARSECTION, &CNyxView::OnView3DClearSection)                                  \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_CLEARSECTION, &CNyxView::OnUpdateView3DClearSection)                  \
  ON_COMMAND(ID_VIEW3D_INVERTSECTION, &CNyxView::OnView3DInvertSection)                                \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_INVERTSECTION, &CNyxView::OnUpdateView3DInvertSection)                \
  ON_COMMAND(ID_VIEW3D_EN_DISABLE, &CNyxView::OnView3DEnDisableSection)                                \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_EN_DISABLE, &CNyxView::OnUpdateView3DEnDisableSection)                \
  ON_COMMAND(ID_VIEW3D_SHOWBOTH, &CNyxView::OnView3DShowBothSections)                                  \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_SHOWBOTH, &CNyxView::OnUpdateView3DShowBothSections)                  \
  ON_COMMAND(ID_VIEW3D_EDGESONLY, &CNyxView::OnView3DEdgesOnlySection)                                 \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_EDGESONLY, &CNyxView::OnUpdateView3DEdgesOnlySection)                 \
  ON_COMMAND(ID_VIEW3D_SECTIONEXPORT, &CNyxView::OnView3DSectionExport)                                \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_SECTIONEXPORT, &CNyxView::OnUpdateView3DSectionExport)                \
  ON_COMMAND(ID_VIEW3D_PMI_ALIGNTO, &CNyxView::OnView3DPmiAlignTo)                                     \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_PMI_ALIGNTO, &CNyxView::OnUpdateView3DPmiAlign)                       \
  ON_COMMAND(ID_VIEW3D_PMI_GOTO, &CNyxView::OnView3DPmiGoTo)                                           \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_PMI_GOTO, &CNyxView::OnUpdateView3DPmiAlign)                          \
  ON_COMMAND(ID_VIEW3D_PMI_FILTER, &CNyxView::OnView3DPmiFilter)                                       \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_PMI_FILTER, &CNyxView::OnUpdateView3DPmiFilter)                       \
  ON_COMMAND(ID_VIEW3D_FOLLOWHYPERLINK, &CNyxView::OnView3DFollowHyperlink)                            \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_FOLLOWHYPERLINK, &CNyxView::OnUpdateView3DFollowHyperlink)            \
  ON_COMMAND(ID_VIEW3D_PMI_ACTIVATE, &CNyxView::OnView3DPmiActivate)                                   \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_PMI_ACTIVATE, &CNyxView::OnUpdateView3DPmiActivate)                   \
  NYXVIEW_3DMEASURE_ENTRY(ID_3DMEASURE_DISTANCEDLG)\
  NYXVIEW_3DMEASURE_ENTRY(ID_3DMEASURE_VERTEXCOORD)\
  NYXVIEW_3DMEASURE_ENTRY(ID_3DMEASURE_EDGELENGTH)\
  NYXVIEW_3DMEASURE_ENTRY(ID_3DMEASURE_FACESURFACE)\
  NYXVIEW_3DTOOL_ENTRY(ID_3DMEASURE_MASSPROPS, On3DMassProps, OnUpdate3DMassProps)                      \
  NYXVIEW_3DTOOL_ENTRY(ID_VIEW_COORD_SYSTEM, On3DCoordSystems, OnUpdate3DCoordSystems)                  \
  NYXVIEW_3DTOOL_ENTRY(ID_VIEW3D_RECENTERDLG, On3DReCenter, OnUpdate3DReCenter)                         \
  NYXVIEW_3DTOOL_ENTRY(ID_VIEW3D_EXPLODE, On3DExplode, OnUpdate3DExplode)                               \
  NYXVIEW_3DTOOL_ENTRY(ID_VIEW3D_TRANSPARENCY, On3DTransparency, OnUpdate3DTransparency)                \
  NYXVIEW_3DTOOL_ENTRY(ID_VIEW3D_LIGHT, On3DLights, OnUpdate3DLights)                                   \
  NYXVIEW_3DTOOL_ENTRY(ID_VIEW3D_TRANSFORM, On3DViewTools, OnUpdate3DViewTools)                         \
  NYXVIEW_3DTOOL_ENTRY(ID_VIEW3D_MANIPULATORTRANSFORM, On3DManipulate, OnUpdate3DManipulate)            \
  NYXVIEW_3DTOOL_ENTRY(ID_VIEW3D_PARTALIGN, On3DPartAlign, OnUpdate3DPartAlign)                         \
  NYXVIEW_3DTOOL_ENTRY(ID_VIEW3D_HEAL, On3DHeal, OnUpdate3DHeal)                                        \
  NYXVIEW_3DTOOL_ENTRY(ID_VIEW_CLEARANCE, On3DClearance, OnUpdate3DClearance)                           \
  NYXVIEW_3DTOOL_ENTRY(ID_3DVIEW_BOM, On3DBom, OnUpdate3DBom)                                           \
  NYXVIEW_3DTOOL_ENTRY(ID_3DVIEW_3DSEARCH, On3DSearch, OnUpdate3DSearch)                               \
  NYXVIEW_3DTOOL_ENTRY(ID_VIEW3D_MIDEDGE, OnView3DMidEdge, OnUpdateView3DMidEdge)                       \
  NYXVIEW_3DTOOL_ENTRY(ID_VIEW3D_ARCCENTER, OnView3DArcCenter, OnUpdateView3DArcCenter)                 \
  NYXVIEW_3DTOOL_ENTRY(ID_EDIT_ACTIVEUCS_COMBO, OnActiveUcsCombo, OnUpdateActiveUcsCombo)               \
  NYXVIEW_3DTOOL_ENTRY(ID_VIEW3D_IMPORTMODEL, OnView3DImportModel, OnUpdateView3DImportModel)           \
  NYXVIEW_3DTOOL_ENTRY(ID_FILE_3D_COMPARE, OnFile3DCompare, OnUpdateFile3DCompare)                      \
  NYXVIEW_3DTOOL_ENTRY(ID_FILE_3D_EXPORT, OnFile3DExport, OnUpdateFile3DExport)                         \
  ON_COMMAND_RANGE(ID_VIEW3D_ANCESTOR_FIRST, ID_VIEW3D_ANCESTOR_LAST, &CNyxView::OnView3DAncestor)      \
  ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW3D_ANCESTOR_FIRST, ID_VIEW3D_ANCESTOR_LAST, &CNyxView::OnUpdateView3DAncestor)
