// Command ids and message-map entries of the main view's section-plane, PMI
// and 3D tool commands.
#pragma once

#define ID_VIEW3D_SECTION 41025
#define ID_VIEW3D_CLEARSECTION 41037
#define ID_VIEW3D_INVERTSECTION 41038
#define ID_VIEW3D_EN_DISABLE 41042
#define ID_VIEW3D_SHOWBOTH 41043
#define ID_VIEW3D_EDGESONLY 41044
#define ID_VIEW3D_SECTIONEXPORT 41052
#define ID_VIEW3D_PMI_GOTO 41153
#define ID_VIEW3D_PMI_ALIGNTO 41154
#define ID_VIEW3D_FOLLOWHYPERLINK 41319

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
  ON_COMMAND(ID_VIEW3D_FOLLOWHYPERLINK, &CNyxView::OnView3DFollowHyperlink)                            \
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_FOLLOWHYPERLINK, &CNyxView::OnUpdateView3DFollowHyperlink)
