package korim.q4.plumeroc;

import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.net.Uri;
import android.util.Log;

import java.io.File;

import org.libsdl.app.SDLActivity;

/** SDL's activity with the game's library and the installer hand-over the game calls. */
public class PlumerocActivity extends SDLActivity {
    private static final String TAG = "Plumeroc";

    @Override
    protected String[] getLibraries() {
        // SDL_mixer is opened by the game itself when an audio device opens.
        return new String[] {"SDL2", "main"};
    }

    /**
     * Called from the game's native installer extension with the downloaded package's path,
     * which lies in the app's external files folder. Starts the system's package installer on
     * it through our own read-only provider.
     */
    public void updateAPK(final String path) {
        runOnUiThread(new Runnable() {
            @Override
            public void run() {
                Uri uri = PackageProvider.uriFor(PlumerocActivity.this, new File(path));
                if (uri == null) {
                    Log.w(TAG, "updateAPK: not a package of ours: " + path);
                    return;
                }
                Intent install = new Intent(Intent.ACTION_VIEW);
                install.setDataAndType(uri, PackageProvider.PACKAGE_TYPE);
                install.addFlags(Intent.FLAG_GRANT_READ_URI_PERMISSION
                        | Intent.FLAG_ACTIVITY_NEW_TASK);
                try {
                    startActivity(install);
                } catch (ActivityNotFoundException e) {
                    Log.w(TAG, "updateAPK: no package installer: " + e);
                }
            }
        });
    }
}
