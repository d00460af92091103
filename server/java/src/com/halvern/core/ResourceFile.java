package com.halvern.core;

/** A file found for a resource: where it was found and where the server has it. */
public class ResourceFile {
  private final String resolvedPath;
  private final long lastModified;
  private final long size;
  private boolean selected;
  private boolean excluded;
  private String serverResolvedPath;

  public ResourceFile(String resolvedPath, long lastModified, long size) {
    this.resolvedPath = resolvedPath; this.lastModified = lastModified; this.size = size;
  }
  public String getResolvedPath() { return resolvedPath; }
  public long lastModified() { return lastModified; }
  public long getSize() { return size; }
  public boolean isSelected() { return selected; }
  public void setSelected(boolean v) { selected = v; }
  public boolean isResourceExcluded() { return excluded; }
  public void setResourceExcluded(boolean v) { excluded = v; }
  public String getServerResolvedPath() { return serverResolvedPath; }
  public void setServerResolvedPath(String v) { serverResolvedPath = v; }
}
