package com.halvern.core;

/** A resource a document refers to; missing when the server still looks for it. */
public class PAN_RESOURCEINFO {
  private int type, maxResults;
  private String stringID, name, searchPaths, regExPattern, magicString, identifier, serverResolvedPath;
  private boolean missing;
  private ResourceFile[] resolvedFiles;

  public int getType() { return type; }
  public void setType(int v) { type = v; }
  public String getStringID() { return stringID; }
  public void setStringID(String v) { stringID = v; }
  public String getName() { return name; }
  public void setName(String v) { name = v; }
  public String getSearchPaths() { return searchPaths; }
  public void setSearchPaths(String v) { searchPaths = v; }
  public String getRegExPattern() { return regExPattern; }
  public void setRegExPattern(String v) { regExPattern = v; }
  public String getMagicString() { return magicString; }
  public void setMagicString(String v) { magicString = v; }
  public String getIdentifier() { return identifier; }
  public void setIdentifier(String v) { identifier = v; }
  public int getMaxResults() { return maxResults; }
  public void setMaxResults(int v) { maxResults = v; }
  public String getServerResolvedPath() { return serverResolvedPath; }
  public void setServerResolvedPath(String v) { serverResolvedPath = v; }
  public boolean isMissing() { return missing; }
  public void setMissing(boolean v) { missing = v; }
  public ResourceFile[] getResolvedFiles() { return resolvedFiles; }
  public void setResolvedFiles(ResourceFile[] v) { resolvedFiles = v; }
}
