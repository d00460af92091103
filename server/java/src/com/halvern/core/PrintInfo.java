package com.halvern.core;

import java.awt.Rectangle;

/** What a printed render adds: the printer page, headers, watermark, markups and overlays. */
public class PrintInfo {
  public Rectangle printerPageSize;
  public int printerResY;
  public int printerResX;
  public String headersTopLeftText;
  public String headersTopCenterText;
  public String headersTopRightText;
  public String headersBottomLeftText;
  public String headersBottomCenterText;
  public String headersBottomRightText;
  public String headersFontName;
  public int headersFontSize;
  public boolean headersFontIsItalic;
  public boolean headersFontIsBold;
  public String watermarkText;
  public int watermarkOrientation;
  public String watermarkFontName;
  public int watermarkFontSize;
  public boolean watermarkFontIsItalic;
  public boolean watermarkFontIsBold;
  public String[] markups;
  public MarkupInfo markupInfo;
  public OverlayInfo[] overlays;
}
