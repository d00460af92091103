// Reads DWG files with an independent reader (the npm package
// @mlightcad/libredwg-web, found in the global node_modules folder given as
// the first argument) and prints what it found in each file given behind it
// as one line of JSON: the error code, the entity count by kind, the layer
// and application id names, the handles of the entities, the entry count
// of each table, the groups (name, description, unnamed and selectable
// values, member handles) and the contents of each MTEXT by its handle (hex).
import { pathToFileURL } from 'node:url';
import { readFileSync } from 'node:fs';

const [root, ...files] = process.argv.slice(2);
const pkg = `${root}/@mlightcad/libredwg-web`;
const { LibreDwg, Dwg_File_Type } = await import(pathToFileURL(`${pkg}/dist/libredwg-web.js`).href);
const libredwg = await LibreDwg.create(`${pkg}/wasm/`);
// Names of R13/R14 dictionaries come back as their bytes taken two at a
// time as UTF-16 units (and run on past their end): unpacked up to the
// first zero byte.
const narrow = (text) => {
  if (![...text].some((ch) => ch.charCodeAt(0) > 0xff)) return text;
  let out = '';
  for (const ch of text) {
    const unit = ch.charCodeAt(0);
    for (const byte of [unit & 0xff, unit >> 8]) {
      if (byte === 0) return out;
      out += String.fromCharCode(byte);
    }
  }
  return out;
};

for (const file of files) {
  const dwg = libredwg.dwg_read_data(readFileSync(file), Dwg_File_Type.DWG);
  if (!dwg) {
    console.log(JSON.stringify({ error: -1 }));
    continue;
  }
  const db = libredwg.convert(dwg);
  const kinds = {};
  const handles = [];
  const mtexts = {};
  for (const e of db.entities ?? []) {
    kinds[e.type] = (kinds[e.type] ?? 0) + 1;
    handles.push(Number(e.handle));
    if (e.type === 'MTEXT') mtexts[e.handle] = e.text;
  }
  const layers = (db.tables?.LAYER?.entries ?? []).map((l) => l.name);
  const appids = (db.tables?.APPID?.entries ?? []).map((a) => a.name);
  const tables = {};
  for (const [name, table] of Object.entries(db.tables ?? {})) tables[name] = (table.entries ?? []).length;
  const names = {};
  for (const dictionary of db.objects?.DICTIONARY ?? [])
    for (const [name, item] of Object.entries(dictionary.entries ?? {})) names[item] = narrow(name);
  const groups = [];
  for (const group of libredwg.dwg_getall_object_by_type(dwg, 72)) {
    const count = libredwg.dwg_dynapi_entity_data(group, 'num_groups');
    const members = libredwg.dwg_ptr_to_object_ref_array(libredwg.dwg_dynapi_entity_data(group, 'groups'), count);
    const handle = Number(libredwg.dwg_obj_get_handle_value(libredwg.dwg_obj_generic_to_object(group)));
    groups.push({
      name: names[handle.toString(16).toUpperCase()] ?? null,
      description: libredwg.dwg_dynapi_entity_data(group, 'name'),
      unnamed: libredwg.dwg_dynapi_entity_data(group, 'unnamed'),
      selectable: libredwg.dwg_dynapi_entity_data(group, 'selectable'),
      members: members.map((m) => Number(m.absolute_ref)),
    });
  }
  console.log(JSON.stringify({ error: 0, kinds, layers, appids, handles, tables, groups, mtexts }));
  libredwg.dwg_free(dwg);
}
