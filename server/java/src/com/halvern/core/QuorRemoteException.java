package com.halvern.core;

/** A failure of the rendering server, with its message. */
public class QuorRemoteException extends Exception {
  private static final long serialVersionUID = 1L;

  public QuorRemoteException(String message) {
    super(message);
  }
}
