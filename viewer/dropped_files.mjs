// The files of a drop, with their paths: a dropped folder arrives as a File that cannot be read,
// so its entries are taken during the drop (webkitGetAsEntry) and walked here, subfolders too. A
// folder's reader gives its entries in batches: it is asked again until it gives none.

function promised(call) {
    return new Promise((resolve, reject) => call(resolve, reject));
}

// [{file, path}] of every file under `entries` (FileSystemEntry objects), in the order of their
// paths; at most `most` + 1 of them, so that a caller can tell that there were more than `most`.
export async function files_of_entries(entries, most) {
    const files = [];
    async function walk(entry) {
        if (files.length > most) {
            return;
        }
        if (entry.isFile) {
            files.push({ file: await promised((ok, fail) => entry.file(ok, fail)), path: entry.fullPath });
        } else if (entry.isDirectory) {
            const reader = entry.createReader();
            for (;;) {
                const batch = await promised((ok, fail) => reader.readEntries(ok, fail));
                if (batch.length === 0) {
                    break;
                }
                for (const child of batch) {
                    await walk(child);
                }
            }
        }
    }
    for (const entry of entries) {
        await walk(entry);
    }
    return by_path(files);
}

const collator = new Intl.Collator(undefined, { numeric: true });

export function by_path(files) {
    return [...files].sort((a, b) => collator.compare(a.path, b.path));
}
