// The fits as a DuckDB user writes them: read_csv over the file, the power
// form by regr_slope / regr_intercept of the logarithms, the quadratic by
// the sums of its normal equations (solved here by Cramer's rule).
//
//   node duckdb_fit.js MODULES FILE quadratic|power [B] [THREADS]
//
// MODULES is the folder that holds node_modules/@duckdb/node-api (bench/run
// installs nothing; see bench/README.md). THREADS 0 or absent: DuckDB's
// default.
'use strict';
const path = require('path');

const [modules, file, form, bText = '0', threadsText = '0'] = process.argv.slice(2);
const { DuckDBInstance } = require(require.resolve('@duckdb/node-api', { paths: [path.resolve(modules)] }));

// The values are separated by 1 to 4 blanks: each blank is a delimiter, the
// empty fields between them are NULL, and Q is the first field that is not.
const source = `read_csv('${file.replace(/'/g, "''")}', delim = ' ', header = false, skip = 6,
  null_padding = true, auto_detect = false,
  columns = {'h': 'DOUBLE', 'c1': 'DOUBLE', 'c2': 'DOUBLE', 'c3': 'DOUBLE', 'c4': 'DOUBLE'})`;
const pairs = `select h, coalesce(c1, c2, c3, c4) as q from ${source}`;

async function main() {
  const instance = await DuckDBInstance.create(':memory:');
  const connection = await instance.connect();
  const threads = Number(threadsText);
  if (threads > 0) await connection.run(`set threads = ${threads}`);
  if (form === 'power') {
    const b = Number(bText);
    const [row] = (await connection.runAndReadAll(
      `select regr_intercept(ln(q), ln(h - ${b})), regr_slope(ln(q), ln(h - ${b})),
              corr(ln(q), ln(h - ${b})) from (${pairs})`)).getRows();
    console.log(`a= ${Math.exp(row[0]).toFixed(10)}\nm= ${row[1].toFixed(10)}`);
    return;
  }
  const [s] = (await connection.runAndReadAll(
    `select count(*)::double, sum(h), sum(h * h), sum(h * h * h), sum(h * h * h * h),
            sum(q), sum(h * q), sum(h * h * q) from (${pairs})`)).getRows();
  const [n, s1, s2, s3, s4, sy, sxy, sx2y] = s;
  const m = [[n, s1, s2], [s1, s2, s3], [s2, s3, s4]];
  const r = [sy, sxy, sx2y];
  const det = (a) => a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                     a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                     a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  const d = det(m);
  const a = [0, 1, 2].map((c) => det(m.map((row, i) => row.map((v, j) => (j === c ? r[i] : v)))) / d);
  console.log(`a0= ${a[0].toFixed(10)}\na1= ${a[1].toFixed(10)}\na2= ${a[2].toFixed(10)}`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
