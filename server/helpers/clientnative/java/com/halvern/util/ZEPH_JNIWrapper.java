// The Java client's native helpers: printing on Windows-style printers,
// registry reads and mail through the user's mail program.
package com.halvern.util;

import java.awt.Dimension;
import java.awt.Rectangle;
import java.util.Hashtable;

public final class ZEPH_JNIWrapper {
    static {
        System.loadLibrary("jniprint");
    }

    private ZEPH_JNIWrapper() {}

    // Print jobs are ints naming a live job of the library; 0 is no job.
    public static native int selectPrinter(boolean useDefaultPrinter);
    public static native int selectPrinter(Hashtable<String, Object> settings);
    public static native int beginPrintJob(int job);
    public static native int unSelectPrinter(int job);
    public static native int getPrinterResX(int job);
    public static native int getPrinterResY(int job);
    public static native boolean setOrientation(int job, int orientation);
    public static native int getOrientation(int job);
    public static native int getPaperSize(int job);
    public static native String getPrinterName(int job);
    public static native Dimension getPhysicalPageSize(int job);
    public static native Rectangle getPrinterPageSize(int job);
    public static native void print(int job, byte[] wmf, Rectangle target);
    public static native void print(String emfFile, Rectangle target, Hashtable<String, Object> settings);
    public static native boolean initGdiPlus(String path);
    // A new empty file (readable by its owner only) in the temporary folder;
    // null when none can be made.
    public static native String getTemporaryFile();

    // Registry keys are ints too: the predefined roots by their values,
    // other keys as opened here. Names are zero-terminated bytes.
    public static native int[] RegOpenKey(int key, byte[] subKey, int securityMask);
    public static native int RegCloseKey(int key);
    public static native byte[] RegQueryValueEx(int key, byte[] valueName);

    public static native int openMapiMailer(String[] to, String[] cc, String[] bcc, String subject, String body,
                                            String[] attachments);
}
