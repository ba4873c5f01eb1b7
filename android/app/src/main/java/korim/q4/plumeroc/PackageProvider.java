package korim.q4.plumeroc;

import android.content.ContentProvider;
import android.content.ContentValues;
import android.content.Context;
import android.database.Cursor;
import android.database.MatrixCursor;
import android.net.Uri;
import android.os.ParcelFileDescriptor;
import android.provider.OpenableColumns;

import java.io.File;
import java.io.FileNotFoundException;
import java.io.IOException;

/**
 * Hands a downloaded update to the package installer without a file:// address (refused since
 * Android 7) and without a support library. It serves only .apk files inside the app's external
 * files folder, read only; it is not exported, and the installer reads through the permission
 * granted with the install intent.
 */
public class PackageProvider extends ContentProvider {
    static final String PACKAGE_TYPE = "application/vnd.android.package-archive";

    static String authority(Context context) {
        return context.getPackageName() + ".packages";
    }

    /** The content address of a package file, or null when the file is not one we serve. */
    static Uri uriFor(Context context, File file) {
        String relative = relativePath(context, file);
        if (relative == null) return null;
        return new Uri.Builder().scheme("content").authority(authority(context))
                .encodedPath("/" + Uri.encode(relative, "/")).build();
    }

    private static File root(Context context) throws IOException {
        File dir = context.getExternalFilesDir(null);
        if (dir == null) throw new IOException("no external files folder");
        return dir.getCanonicalFile();
    }

    // The file's path inside the external files folder, or null when it lies elsewhere (links
    // and ".." resolved first) or is no .apk.
    private static String relativePath(Context context, File file) {
        try {
            String base = root(context).getPath() + File.separator;
            String path = file.getCanonicalPath();
            if (!path.startsWith(base) || !path.endsWith(".apk")) return null;
            return path.substring(base.length());
        } catch (IOException e) {
            return null;
        }
    }

    private File fileFor(Uri uri) throws FileNotFoundException {
        String path = uri.getPath();
        if (getContext() == null || path == null) throw new FileNotFoundException("no such package");
        try {
            File file = new File(root(getContext()), path);
            if (relativePath(getContext(), file) == null || !file.isFile())
                throw new FileNotFoundException("no such package: " + path);
            return file.getCanonicalFile();
        } catch (IOException e) {
            throw new FileNotFoundException(e.getMessage());
        }
    }

    @Override
    public boolean onCreate() {
        return true;
    }

    @Override
    public ParcelFileDescriptor openFile(Uri uri, String mode) throws FileNotFoundException {
        if (!"r".equals(mode)) throw new FileNotFoundException("read only");
        return ParcelFileDescriptor.open(fileFor(uri), ParcelFileDescriptor.MODE_READ_ONLY);
    }

    @Override
    public String getType(Uri uri) {
        return PACKAGE_TYPE;
    }

    @Override
    public Cursor query(Uri uri, String[] projection, String selection, String[] selectionArgs,
                        String sortOrder) {
        File file;
        try {
            file = fileFor(uri);
        } catch (FileNotFoundException e) {
            return null;
        }
        String[] columns = {OpenableColumns.DISPLAY_NAME, OpenableColumns.SIZE};
        MatrixCursor cursor = new MatrixCursor(columns, 1);
        cursor.addRow(new Object[] {file.getName(), file.length()});
        return cursor;
    }

    @Override
    public Uri insert(Uri uri, ContentValues values) {
        throw new UnsupportedOperationException("read only");
    }

    @Override
    public int delete(Uri uri, String selection, String[] selectionArgs) {
        throw new UnsupportedOperationException("read only");
    }

    @Override
    public int update(Uri uri, ContentValues values, String selection, String[] selectionArgs) {
        throw new UnsupportedOperationException("read only");
    }
}
