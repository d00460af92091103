package com.halvern.core;

/**
 * A failure of the rendering server, with its message; when Java code the
 * server called threw (a getter of a request, say), that exception is the
 * cause.
 */
public class QuorRemoteException extends Exception {
  private static final long serialVersionUID = 1L;

  public QuorRemoteException(String message) {
    super(message);
  }

  public QuorRemoteException(String message, Throwable cause) {
    super(message, cause);
  }
}
