package com.halvern.core;

import java.util.ArrayList;
import java.util.List;

/**
 * One band list of a document asked for band by band: the bands from the
 * start index to the end index (-1: not known yet), the next one to fetch
 * (-1: nothing pending) and the bytes delivered so far.
 */
public class BandListData {
  private final int bandListIndex;
  private final int startBandIndex;
  private int endBandIndex;
  private int nextRequestBandIndex;
  private final List<byte[]> bands = new ArrayList<>();

  public BandListData(int bandListIndex, int startBandIndex, int endBandIndex) {
    this.bandListIndex = bandListIndex;
    this.startBandIndex = startBandIndex;
    this.endBandIndex = endBandIndex;
    this.nextRequestBandIndex = startBandIndex;
  }

  public int getBandListIndex() { return bandListIndex; }
  public int getStartBandIndex() { return startBandIndex; }
  public int getEndBandIndex() { return endBandIndex; }
  public void setEndBandIndex(int v) { endBandIndex = v; }
  public int getNextRequestBandIndex() { return nextRequestBandIndex; }

  /** Takes a band's bytes and moves on to the next band; -1 after the end band. */
  public void setBandData(int band, byte[] data) {
    bands.add(data);
    nextRequestBandIndex = endBandIndex >= 0 && band >= endBandIndex ? -1 : band + 1;
  }

  public List<byte[]> getBands() { return bands; }
}
