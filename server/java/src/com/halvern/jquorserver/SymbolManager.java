package com.halvern.jquorserver;

import com.halvern.core.QuorRemoteException;

/** Symbols of the server: a symbol drawing given as bytes turned into a Windows metafile. */
public class SymbolManager {
  static {
    System.loadLibrary("quorserver");
  }

  public native byte[] convertToWMF(byte[] document) throws QuorRemoteException;
}
