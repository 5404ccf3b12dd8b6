// Diagnostic (not a test): what the browser's WebGL takes for N copies of one
// small mesh (a sphere of 143 vertices, 240 triangles, a few pixels across as
// the page's balls are) drawn three ways, the frame rate of each in interleaved
// rounds: one instanced draw (ANGLE_instanced_arrays); every copy's vertices
// uploaded and drawn with one draw a 65,536 vertices, as the GL layer stages
// them; and one draw a copy. In headless Chromium (SwiftShader) it shows
// whether the renderer's instanced draw costs more than the same triangles
// staged, apart from anything the GL layer does.
//   node bench/page/instancecost.mjs [COPIES,...] [ROUNDS]
import { launch, newPage } from "../../tests/web/lib.mjs";

const counts = (process.argv[2] || "70,500,2000").split(",").map(Number);
const rounds = Number(process.argv[3] || 5);

function setUp() {
  const gl = document.getElementById("c").getContext("webgl", { alpha: false, antialias: false });
  const ext = gl.getExtension("ANGLE_instanced_arrays");
  // A UV sphere: 12 slices, 10 stacks, as distinct vertices with a normal.
  const S = 12, T = 10, pos = [], idx = [];
  for (let t = 0; t <= T; ++t) for (let s = 0; s <= S; ++s) {
    const th = Math.PI * t / T, ph = 2 * Math.PI * s / S;
    pos.push(Math.sin(th) * Math.cos(ph), Math.sin(th) * Math.sin(ph), Math.cos(th));
  }
  for (let t = 0; t < T; ++t) for (let s = 0; s < S; ++s) {
    const a = t * (S + 1) + s, b = a + S + 1;
    idx.push(a, b, a + 1, a + 1, b, b + 1);
  }
  const MV = pos.length / 3, MI = idx.length;
  function prog(vs) {
    const p = gl.createProgram();
    for (const [type, src] of [[gl.VERTEX_SHADER, vs], [gl.FRAGMENT_SHADER, "precision mediump float; varying vec4 c; void main(){gl_FragColor=c;}"]]) {
      const s = gl.createShader(type); gl.shaderSource(s, src); gl.compileShader(s); gl.attachShader(p, s);
    }
    gl.bindAttribLocation(p, 0, "p"); gl.bindAttribLocation(p, 1, "o");
    gl.linkProgram(p); return p;
  }
  const body = "varying vec4 c; void main(){ vec3 n = normalize(p); c = vec4(vec3(0.2 + 0.8*max(dot(n, vec3(0.3,0.5,0.8)),0.0)),1.0); gl_Position = vec4(@@, 1.0); }";
  const inst = prog("attribute vec3 p; attribute vec3 o; " + body.replace("@@", "p*0.02 + o"));
  const flat = prog("attribute vec3 p; " + body.replace("@@", "p"));
  const single = prog("attribute vec3 p; uniform vec3 u; " + body.replace("@@", "p*0.02 + u"));
  const mesh = gl.createBuffer(), meshIdx = gl.createBuffer(), offs = gl.createBuffer(), baked = gl.createBuffer(), bakedIdx = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, mesh); gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(pos), gl.STATIC_DRAW);
  gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, meshIdx); gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, new Uint16Array(idx), gl.STATIC_DRAW);
  gl.enable(gl.DEPTH_TEST);
  let N = 0, offsets, bakedPos, bakedI;
  window.setup = (n) => {
    N = n; offsets = new Float32Array(3 * n);
    for (let i = 0; i < n; ++i) { offsets[3*i] = -0.9 + 1.8 * ((i % 25) / 24); offsets[3*i+1] = -0.9 + 1.8 * (Math.floor(i / 25) / 20); offsets[3*i+2] = 0; }
    bakedPos = new Float32Array(3 * MV * n); bakedI = new Uint16Array(MI * n);
    for (let i = 0; i < n; ++i) {
      for (let v = 0; v < MV; ++v) for (let k = 0; k < 3; ++k) bakedPos[3*(i*MV+v)+k] = pos[3*v+k]*0.02 + offsets[3*i+k];
    }
    gl.bindBuffer(gl.ARRAY_BUFFER, baked); gl.bufferData(gl.ARRAY_BUFFER, bakedPos, gl.DYNAMIC_DRAW);
    gl.bindBuffer(gl.ARRAY_BUFFER, offs); gl.bufferData(gl.ARRAY_BUFFER, offsets, gl.DYNAMIC_DRAW);
    return { MV, MI };
  };
  // One frame each way: the same pixels.
  const modes = {
    instanced() {
      gl.useProgram(inst);
      gl.bindBuffer(gl.ARRAY_BUFFER, offs); gl.bufferSubData(gl.ARRAY_BUFFER, 0, offsets);
      gl.enableVertexAttribArray(1); gl.vertexAttribPointer(1, 3, gl.FLOAT, false, 12, 0); ext.vertexAttribDivisorANGLE(1, 1);
      gl.bindBuffer(gl.ARRAY_BUFFER, mesh); gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 12, 0);
      gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, meshIdx);
      ext.drawElementsInstancedANGLE(gl.TRIANGLES, MI, gl.UNSIGNED_SHORT, 0, N);
      gl.disableVertexAttribArray(1);
    },
    staged() { // every copy's vertices uploaded, drawn with the copies' indices (65536 vertices a draw)
      gl.useProgram(flat);
      gl.bindBuffer(gl.ARRAY_BUFFER, baked); gl.bufferSubData(gl.ARRAY_BUFFER, 0, bakedPos);
      gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 12, 0);
      gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, meshIdx);
      const per = Math.floor(65536 / MV);
      for (let first = 0; first < N; first += per) {
        gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 12, first * MV * 12);
        gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, bakedIdx);
        gl.drawElements(gl.TRIANGLES, MI * Math.min(per, N - first), gl.UNSIGNED_SHORT, 0);
      }
    },
    perCopy() { // a draw a copy
      gl.useProgram(single);
      const u = gl.getUniformLocation(single, "u");
      gl.bindBuffer(gl.ARRAY_BUFFER, mesh); gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 12, 0);
      gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, meshIdx);
      for (let i = 0; i < N; ++i) { gl.uniform3f(u, offsets[3*i], offsets[3*i+1], offsets[3*i+2]); gl.drawElements(gl.TRIANGLES, MI, gl.UNSIGNED_SHORT, 0); }
    },
  };
  window.bakeIndices = () => {
    const per = Math.floor(65536 / MV), k = Math.min(per, N), a = new Uint16Array(MI * k);
    for (let i = 0; i < k; ++i) for (let j = 0; j < MI; ++j) a[i*MI+j] = idx[j] + i * MV;
    gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, bakedIdx); gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, a, gl.STATIC_DRAW);
  };
  gl.enableVertexAttribArray(0);
  window.run = (mode, ms) => new Promise((resolve) => {
    let n = 0; const start = performance.now();
    const step = () => {
      gl.clearColor(0,0,0,1); gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
      modes[mode](); n++;
      if (performance.now() - start < ms) requestAnimationFrame(step); else resolve(n * 1000 / (performance.now() - start));
    };
    requestAnimationFrame(step);
  });
}

const { browser, close } = await launch(["--disable-gpu-vsync", "--disable-frame-rate-limit"], { width: 1280, height: 860 });
try {
  const page = await newPage(browser);
  await page.setContent('<canvas id="c" width="800" height="600"></canvas>');
  await page.evaluate(setUp);
  const modes = ["instanced", "staged", "perCopy"];
  console.log("| copies | instanced fps | staged fps | a draw a copy fps | staged / instanced (medians) |");
  console.log("|---|---|---|---|---|");
  for (const n of counts) {
    await page.evaluate((n) => { setup(n); bakeIndices(); }, n);
    const fps = Object.fromEntries(modes.map((m) => [m, []]));
    for (let r = 0; r < rounds; ++r) {
      for (const mode of modes) fps[mode].push(await page.evaluate((mode) => run(mode, 1500), mode));
    }
    const mmm = (v) => { const s = [...v].sort((a, b) => a - b); return [s[0], s[s.length >> 1], s[s.length - 1]]; };
    const cells = modes.map((m) => mmm(fps[m]).map((x) => x.toFixed(1)).join(" / "));
    console.log(`| ${n} | ${cells.join(" | ")} | ${(mmm(fps.staged)[1] / mmm(fps.instanced)[1]).toFixed(2)} |`);
  }
} finally {
  await close();
}
