// The phone port's backend goes here: SDL's Android activity for the paths and the frame loop,
// its JNI bridge for addresses and vibration, the APK's asset manager for readAsset. No build
// compiles this file yet; it names what the port has to provide (see Platform.h).
