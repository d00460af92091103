package com.halvern.jquorserver.docserver;

import com.halvern.core.BandListData;
import com.halvern.core.PAN_BLOCK;
import com.halvern.core.ModelDataRequest;
import com.halvern.core.ModelDataResponse;
import com.halvern.core.PAN_BOOKMARK;
import com.halvern.core.PAN_Configuration;
import com.halvern.core.PAN_CtlLineStyle;
import com.halvern.core.PAN_CtlRange;
import com.halvern.core.PAN_LAYER;
import com.halvern.core.PAN_LINK;
import com.halvern.core.PAN_VIEWPORT;
import com.halvern.core.PAN_XREF;
import com.halvern.core.PAN_CtlFileInfo;
import com.halvern.core.PAN_CtlReleaseData;
import com.halvern.core.PAN_Format;
import com.halvern.core.PAN_CtlShowEntity;
import com.halvern.core.PAN_RESOURCEINFO;
import com.halvern.core.PAN_Snap;
import com.halvern.core.Pan2DHitInfo;
import com.halvern.core.Vec2DMinimumDistance;
import com.halvern.core.PAN_VIEW;
import com.halvern.core.QuorRemoteException;
import com.halvern.core.SymbolLibrary;
import com.halvern.core.RenderOptions;
import com.halvern.core.TaskResults;
import com.halvern.core.WIN_INIENTRY;

/**
 * The rendering server's document control. A document handle names one
 * document context of the server library; every failure is raised as a
 * QuorRemoteException.
 */
public class JDolvControlImpl {
  static {
    System.loadLibrary("quorserver");
  }

  // Lifecycle
  public native void initializeLibrary(String profile, String[] environment) throws QuorRemoteException;
  public native boolean startThread() throws QuorRemoteException;
  public native boolean stopThread() throws QuorRemoteException;
  public native long createDolvControl(String profile) throws QuorRemoteException;
  public native long cloneDolvControl(long handle) throws QuorRemoteException;
  public native void destroyDolvControl(long handle) throws QuorRemoteException;

  // Documents
  public native void fileOpen(long handle, String path, String metafile, int mode, String password,
                              boolean goToPage) throws QuorRemoteException;
  public native void enableExcessScroll(long handle, boolean on) throws QuorRemoteException;
  public native String getStringFileType(long handle) throws QuorRemoteException;
  public native void fileSetPage(long handle, int page) throws QuorRemoteException;
  public native int fileGetPage(long handle) throws QuorRemoteException;
  public native int fileGetNumDisplayLists(long handle) throws QuorRemoteException;
  public native int fileGetBlock(long handle) throws QuorRemoteException;
  public native void fileAddEntityHighlight(long handle, PAN_CtlShowEntity[] entities) throws QuorRemoteException;
  public native void fileRemoveEntityHighlight(long handle, PAN_CtlShowEntity[] entities) throws QuorRemoteException;
  public native void fileClearEntityHighlight(long handle) throws QuorRemoteException;
  public native PAN_VIEW fileGetView(long handle) throws QuorRemoteException;

  // Document structure
  public native PAN_LAYER[] fileGetLayersState(long handle) throws QuorRemoteException;
  public native void fileSetLayersState(long handle, PAN_LAYER[] layers) throws QuorRemoteException;
  public native PAN_VIEWPORT[] fileGetViewportsState(long handle) throws QuorRemoteException;
  public native void fileSetViewportsState(long handle, PAN_VIEWPORT[] viewports) throws QuorRemoteException;
  public native PAN_XREF[] fileGetXRefsState(long handle) throws QuorRemoteException;
  public native void fileSetXRefsState(long handle, PAN_XREF[] xrefs) throws QuorRemoteException;
  public native PAN_BLOCK[] fileGetBlocksNames(long handle) throws QuorRemoteException;
  public native void fileSetBlock(long handle, int index) throws QuorRemoteException;
  public native PAN_VIEW[] fileGetViewsNames(long handle) throws QuorRemoteException;
  public native void fileSetView(long handle, PAN_VIEW view, int index) throws QuorRemoteException;
  public native PAN_BOOKMARK[] fileGetBookmarks(long handle) throws QuorRemoteException;
  public native PAN_LINK[] fileGetLinks(long handle) throws QuorRemoteException;
  public native PAN_CtlLineStyle[] fileGetLineStyleTable(long handle) throws QuorRemoteException;
  // Row heights (element 0) and column widths (element 1), header first.
  public native int[][] fileGetSpreadSheetDimensions(long handle) throws QuorRemoteException;
  // Drops the design-rule data of the last check; the argument is not read.
  public native void fileReleaseCachedData(long handle, int unused) throws QuorRemoteException;

  // A document-wide attribute: for DESIGNINFO the request (an EntityListData)
  // filled with a chunk of the design information, else 0xA55A and the
  // stored value; null when the document has none.
  public native Object fileGetGlobalAttributeInfo(long handle, String name, Object request)
      throws QuorRemoteException;

  // Drawing information: the file a plug-in command wrote about the area.
  public native byte[] fileGetDrawingInfo(long handle, String command, String parameters, PAN_CtlRange area)
      throws QuorRemoteException;

  // Entities
  // 0xA55A, then the entity types with their attribute schemas.
  public native byte[] fileGetEntityDefinitions(long handle) throws QuorRemoteException;
  public native byte[] fileGetExtentsForEntityRange(long handle, String type, int first, int end)
      throws QuorRemoteException;
  public native int fileGetPageForEntity(long handle, String type, String name) throws QuorRemoteException;
  // Chunks of the entity lists asked for, within one call's byte budget: the
  // array itself when every request was served, else its served prefix.
  public native com.halvern.core.EntityListData[] fileGetEntityLists(long handle,
      com.halvern.core.EntityListData[] requests) throws QuorRemoteException;
  // Per entity ID (its identifier in decimal) a table whose "Visible" is a Boolean.
  public native void fileSetEntityAttributes(long handle, String[] ids, java.util.Hashtable[] attributes)
      throws QuorRemoteException;
  // Replaces every highlight by those of the elements (getType, getName,
  // getAction, getMode, getColor, isEnabled); always 0.
  public native int fileSetHighlight(long handle, Object[] elements) throws QuorRemoteException;

  // Design-rule check and bill of materials, each as the document's current
  // task (poll with fileGetPartialResults, stop with fileCancelCurrentTask).
  // A check gives the violations not yet polled with progress 1.0, or null
  // when it was cancelled or refused.
  public native TaskResults fileGetDesignRuleViolations(long handle, com.halvern.core.DRCRequest request)
      throws QuorRemoteException;
  // Gives each violation of the last check its entities (addEntity).
  public native com.halvern.core.DRCViolation[] fileGetDRCViolationDetails(long handle,
      com.halvern.core.DRCViolation[] violations) throws QuorRemoteException;
  // Per attribute an Object[] {String name, Integer flag}; null when cancelled.
  public native Object[] fileGetBomAttributes(long handle, boolean wholeDesign) throws QuorRemoteException;
  // Per row an Object[] {String[] values, String[] reference designators};
  // null when cancelled.
  public native Object[] fileGetBom(long handle, String[] attributes, boolean wholeDesign)
      throws QuorRemoteException;

  // Hits and distances
  public native Pan2DHitInfo fileGetHits(long handle, PAN_Snap snap) throws QuorRemoteException;
  public native Vec2DMinimumDistance fileGetMinimumDistance(long handle, Vec2DMinimumDistance request)
      throws QuorRemoteException;
  public native double fileGetMinAcuteAngle(long handle, String net) throws QuorRemoteException;

  // Symbol libraries
  public native boolean fileProcessSymbolLibrary(long handle, SymbolLibrary library) throws QuorRemoteException;

  public native void fileSetRotate(long handle, int code) throws QuorRemoteException;
  public native void fileSetFlip(long handle, int code) throws QuorRemoteException;
  public native long fileGetImageEx(long handle, int index) throws QuorRemoteException;
  public native void fileSetImageEx(long handle, int index, long value) throws QuorRemoteException;
  public native void fileSetBaseFont(long handle, java.awt.Font font) throws QuorRemoteException;
  public native void fileEnableModes(long handle, int bits, boolean on) throws QuorRemoteException;
  public native void fileEnableOptions(long handle, int clear, int set) throws QuorRemoteException;
  public native boolean fileIsPasswordProtected(long handle) throws QuorRemoteException;
  public native void updateProfile(long handle, WIN_INIENTRY[] entries) throws QuorRemoteException;

  // Rendering
  public native Object fileRender(long handle, RenderOptions options, int[] overlays, int unused)
      throws QuorRemoteException;
  public native boolean fileIsPrintingUsesDIB(long handle) throws QuorRemoteException;
  public native PAN_CtlFileInfo fileInfoEx(long handle, boolean drawFirst) throws QuorRemoteException;
  public native PAN_RESOURCEINFO[] fileGetResourceInfoState(long handle) throws QuorRemoteException;
  public native void fileSetResourceResolvingEnabled(long handle, boolean enabled) throws QuorRemoteException;
  public native void updateResolvedResources(long handle, PAN_RESOURCEINFO[] resources, String key)
      throws QuorRemoteException;
  public native int fileGetMetafileBandCount(long handle, int list) throws QuorRemoteException;
  public native byte[] fileGetMetafileBand(long handle, int list, int band) throws QuorRemoteException;
  public native BandListData[] fileGetMetafileBandListData(long handle, BandListData[] requests)
      throws QuorRemoteException;

  // Tasks, texts and searches
  public native String[] fileGetStrings(long handle) throws QuorRemoteException;
  public native void fileSetTileMode(long handle, int mode) throws QuorRemoteException;
  public native TaskResults fileGetPartialResults(long handle, PAN_RESOURCEINFO[] resolved)
      throws QuorRemoteException;
  public native void fileCancelCurrentTask(long handle) throws QuorRemoteException;
  public native boolean fileIsMetafileAllowed(long handle) throws QuorRemoteException;
  public native String[] fileExtractTo(long handle, String folder) throws QuorRemoteException;
  public native Object fileSearch(long handle, Object search) throws QuorRemoteException;
  public native void fileSimplifyModel(long handle, PAN_CtlReleaseData release) throws QuorRemoteException;

  // 3D model data
  public native byte[] fileGet3DTreeStream(long handle, int page, int entity) throws QuorRemoteException;
  public native ModelDataResponse fileGet3DModelData(long handle, int page, ModelDataRequest[] requests,
      boolean firstFlag, boolean secondFlag, int flags) throws QuorRemoteException;
  public native byte[] convertToWMF(byte[] document) throws QuorRemoteException;

  // Conversions and metafiles
  public native PAN_Format[] fileGetConvertFormats(long handle) throws QuorRemoteException;
  public native String fileConvert(long handle, Object options, int[] overlays) throws QuorRemoteException;
  public native String fileConvert3D(long handle, Object options) throws QuorRemoteException;
  public native byte[] convertMarkup(long handle, String name, byte[] markup, Object conversion)
      throws QuorRemoteException;
  public native boolean fileCreateMetafile(long handle, String path) throws QuorRemoteException;

  // 3D models: configurations, queries, the tree modifier's state, collisions, import and compare
  public native PAN_Configuration[] fileGet3DConfiguration(long handle) throws QuorRemoteException;
  public native com.halvern.core.PanAttribute[][] fileGet3DCustomAttributes(long handle, int[] ids)
      throws QuorRemoteException;
  public native void fileShow3DEntity(long handle, int unused, com.halvern.core.Quor3DShowEntity[] entities)
      throws QuorRemoteException;
  public native byte[] fileGet3DEntityAttributes(long handle, int[] ids) throws QuorRemoteException;
  public native double[] fileGet3DModelViewTransform(long handle) throws QuorRemoteException;
  public native com.halvern.core.PAN_CtlMinimumDistance fileGet3DMinimumDistance(long handle, int unused,
      com.halvern.core.PAN_CtlEntityHeader[] first, com.halvern.core.PAN_CtlEntityHeader[] second)
      throws QuorRemoteException;
  public native void fileSet3DState(long handle, com.halvern.core.TreeModifier modifier) throws QuorRemoteException;
  public native void fileRestore3DState(long handle, int unused) throws QuorRemoteException;
  public native TaskResults fileGet3DCollisions(long handle, int unused, com.halvern.core.PAN_CtlEntityHeader[] first,
      com.halvern.core.PAN_CtlEntityHeader[] second, double clearance, boolean closestPoints, boolean extraGeometry,
      com.halvern.core.TreeModifier modifier) throws QuorRemoteException;
  public native com.halvern.core.PAN_CtlImportFile fileImport3DModel(long handle,
      com.halvern.core.PAN_CtlImportFile request, String path, String metafile) throws QuorRemoteException;
  public native com.halvern.core.PAN_CtlCompareFile fileCompare3DModel(long handle,
      com.halvern.core.PAN_CtlCompareFile request, String path, String metafile) throws QuorRemoteException;
  public native void fileEndCompare(long handle, int unused) throws QuorRemoteException;
}
