package com.halvern.core;

/** One chunk of a named entity list: what is asked (name, start, total) and the bytes returned. */
public class EntityListData {
  private String listName;
  private int startIndex, totalNumberOfEntities, numberOfEntities;
  private byte[] data;

  public String getListName() { return listName; }
  public void setListName(String v) { listName = v; }
  public int getStartIndex() { return startIndex; }
  public void setStartIndex(int v) { startIndex = v; }
  public int getTotalNumberOfEntities() { return totalNumberOfEntities; }
  public void setTotalNumberOfEntities(int v) { totalNumberOfEntities = v; }
  public int getNumberOfEntities() { return numberOfEntities; }
  public byte[] getData() { return data; }
  public void setData(byte[] v, int count) { data = v; numberOfEntities = count; }
}
