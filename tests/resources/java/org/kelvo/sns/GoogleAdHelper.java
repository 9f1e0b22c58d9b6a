// Stand-in for the host's advertising class: records every call so the JNI tests can check what arrived.
package org.kelvo.sns;

public final class GoogleAdHelper {
    private static final StringBuilder calls = new StringBuilder();
    private static String lastArgument = null;
    private static boolean interstitialFails = false;

    private GoogleAdHelper() {}

    public static void showAd(String flag) {
        lastArgument = flag;
        calls.append("showAd(").append(flag).append(");");
    }

    public static void hideAd() {
        calls.append("hideAd();");
    }

    public static void showInterstitial() {
        calls.append("showInterstitial();");
        if (interstitialFails) throw new IllegalStateException("no interstitial loaded");
    }

    // Makes every following interstitial call throw, as a host whose ad failed to load does.
    public static void setInterstitialFails(boolean fails) {
        interstitialFails = fails;
    }

    public static void fail(String why) {
        throw new IllegalStateException(why);
    }

    public static String takeCalls() {
        String out = calls.toString();
        calls.setLength(0);
        return out;
    }

    public static String lastArgument() {
        return lastArgument;
    }
}
