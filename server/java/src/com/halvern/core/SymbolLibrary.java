package com.halvern.core;

import java.util.ArrayList;
import java.util.List;

/**
 * A request on the server's markup symbol libraries: create one from files
 * (action 0), change the header of the library named by the edit library
 * (1), or delete the library of the header's name (3).
 */
public class SymbolLibrary {
  public static final int CREATE = 0, UPDATE = 1, DELETE = 3;

  private int action = -1;
  private String editLibrary, libraryName, libraryDescription, libraryAuthor, libraryKeywords;
  private final List<String> files = new ArrayList<>();

  public int getAction() { return action; }
  public void setAction(int v) { action = v; }
  public String getEditLibrary() { return editLibrary; }
  public void setEditLibrary(String v) { editLibrary = v; }
  public String getLibraryName() { return libraryName; }
  public void setLibraryName(String v) { libraryName = v; }
  public String getLibraryDescription() { return libraryDescription; }
  public void setLibraryDescription(String v) { libraryDescription = v; }
  public String getLibraryAuthor() { return libraryAuthor; }
  public void setLibraryAuthor(String v) { libraryAuthor = v; }
  public String getLibraryKeywords() { return libraryKeywords; }
  public void setLibraryKeywords(String v) { libraryKeywords = v; }
  public void addFile(String path) { files.add(path); }
  public int getNumFiles() { return files.size(); }
  public String getFile(int i) { return files.get(i); }
}
