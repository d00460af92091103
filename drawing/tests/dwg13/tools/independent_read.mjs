// Reads a DWG file with an independent reader (the npm package
// @mlightcad/libredwg-web, found in the global node_modules folder given as
// the first argument) and prints what it found as JSON: the error code, the
// entity count by kind, the layer and application id names, and the handles
// of the entities.
import { pathToFileURL } from 'node:url';
import { readFileSync } from 'node:fs';

const [root, file] = process.argv.slice(2);
const pkg = `${root}/@mlightcad/libredwg-web`;
const { LibreDwg, Dwg_File_Type } = await import(pathToFileURL(`${pkg}/dist/libredwg-web.js`).href);
const libredwg = await LibreDwg.create(`${pkg}/wasm/`);
const bytes = readFileSync(file);
const dwg = libredwg.dwg_read_data(bytes, Dwg_File_Type.DWG);
if (!dwg) {
  console.log(JSON.stringify({ error: -1 }));
  process.exit(0);
}
const db = libredwg.convert(dwg);
const kinds = {};
const handles = [];
for (const e of db.entities ?? []) {
  kinds[e.type] = (kinds[e.type] ?? 0) + 1;
  handles.push(Number(e.handle));
}
const layers = (db.tables?.LAYER?.entries ?? []).map((l) => l.name);
const appids = (db.tables?.APPID?.entries ?? []).map((a) => a.name);
console.log(JSON.stringify({ error: 0, kinds, layers, appids, handles }));
libredwg.dwg_free(dwg);
