package com.halvern.core;

/** A text search request and, after the search, where the text was found. */
public class TextSearch {
  private final String searchString;
  private final boolean downward, wrapped, matchCase, matchWholeWord;
  private final PAN_CtlCaretPos startPos;
  private boolean found;
  private int numOccurences;
  private PAN_CtlCaretPos foundPos;
  private PAN_CtlPoint[] foundBPoints;

  public TextSearch(String searchString, PAN_CtlCaretPos startPos, boolean downward, boolean wrapped,
                    boolean matchCase, boolean matchWholeWord) {
    this.searchString = searchString;
    this.startPos = startPos;
    this.downward = downward;
    this.wrapped = wrapped;
    this.matchCase = matchCase;
    this.matchWholeWord = matchWholeWord;
  }
  public String getSearchString() { return searchString; }
  public PAN_CtlCaretPos getStartPos() { return startPos; }
  public boolean isDownward() { return downward; }
  public boolean isWrapped() { return wrapped; }
  public boolean getMatchCase() { return matchCase; }
  public boolean getMatchWholeWord() { return matchWholeWord; }
  public boolean isFound() { return found; }
  public void setFound(boolean found) { this.found = found; }
  public int getNumOccurences() { return numOccurences; }
  public void setNumOccurences(int n) { this.numOccurences = n; }
  public PAN_CtlCaretPos getFoundPos() { return foundPos; }
  public void setFoundPos(PAN_CtlCaretPos pos) { this.foundPos = pos; }
  public PAN_CtlPoint[] getFoundBPoints() { return foundBPoints; }
  public void setFoundBPoints(PAN_CtlPoint[] points) { this.foundBPoints = points; }
}
