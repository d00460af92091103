// Reads DWG files with an independent reader (the npm package
// @mlightcad/libredwg-web, found in the global node_modules folder given as
// the first argument) and prints what it found in each file given behind it
// as one line of JSON: the error code, the entity count by kind, the layer
// and application id names, the handles of the entities and the entry count
// of each table.
import { pathToFileURL } from 'node:url';
import { readFileSync } from 'node:fs';

const [root, ...files] = process.argv.slice(2);
const pkg = `${root}/@mlightcad/libredwg-web`;
const { LibreDwg, Dwg_File_Type } = await import(pathToFileURL(`${pkg}/dist/libredwg-web.js`).href);
const libredwg = await LibreDwg.create(`${pkg}/wasm/`);
for (const file of files) {
  const dwg = libredwg.dwg_read_data(readFileSync(file), Dwg_File_Type.DWG);
  if (!dwg) {
    console.log(JSON.stringify({ error: -1 }));
    continue;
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
  const tables = {};
  for (const [name, table] of Object.entries(db.tables ?? {})) tables[name] = (table.entries ?? []).length;
  console.log(JSON.stringify({ error: 0, kinds, layers, appids, handles, tables }));
  libredwg.dwg_free(dwg);
}
